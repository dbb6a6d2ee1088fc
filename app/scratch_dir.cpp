#include "app/scratch_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace hr::app {

std::unique_ptr<ScratchDir> ScratchDir::Make(std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    std::string pattern = (base / "highrise-run-XXXXXX").string();
    // mkdtemp makes the folder for this process alone (mode 0700), under a name nobody had.
    if (mkdtemp(pattern.data()) == nullptr) {
        error =
            "cannot make a temporary data folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ScratchDir>(new ScratchDir(pattern));
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace hr::app
