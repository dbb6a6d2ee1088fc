// Draws the game's icon at every size of the desktop's icon theme, at build time:
//   highrise_icons DIR NAME   writes DIR/<size>x<size>/apps/NAME.png for each size
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/store/atomic_file.h"
#include "engine/store/png.h"
#include "game/content/desktop.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: highrise_icons DIR NAME\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const int size : hr::Desktop::ICON_SIZES) {
        const hr::TexturePtr icon = hr::Desktop::Icon(size);
        const auto png = hr::EncodePng(size, size, icon->Pixels());
        const std::string px = std::to_string(size);
        const std::filesystem::path dir = root / (px + "x" + px) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        if (!png || !hr::AtomicFile::Write(dir / (std::string(argv[2]) + ".png"), *png, &error)) {
            std::fprintf(stderr, "highrise_icons: cannot write the %s-pixel icon in %s: %s\n",
                         px.c_str(), dir.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
