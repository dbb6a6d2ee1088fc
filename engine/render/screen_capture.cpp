#include "engine/render/screen_capture.h"

#include <algorithm>
#include <vector>

// Compiled here with internal linkage, so another layer using the writer cannot clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace hr {

TexturePtr CaptureScreen() {
    Renderer* renderer = Renderer::Active();
    if (renderer == nullptr || renderer->FramesDrawn() == 0) {
        return nullptr;
    }
    return renderer->ReadBackBuffer(0, 0);
}

bool SavePng(const std::string& path, const Texture2D& texture) {
    const int w = texture.Width();
    const int h = texture.Height();
    const int channels = texture.BytesPerPixel();
    const std::size_t row = static_cast<std::size_t>(w) * static_cast<std::size_t>(channels);
    // Textures keep the bottom row first; PNG starts at the top.
    std::vector<std::uint8_t> upright(texture.Pixels().size());
    for (int y = 0; y < h; ++y) {
        const auto* src = texture.Pixels().data() + static_cast<std::size_t>(y) * row;
        std::copy(src, src + row, upright.data() + static_cast<std::size_t>(h - 1 - y) * row);
    }
    if (stbi_write_png(path.c_str(), w, h, channels, upright.data(), static_cast<int>(row)) == 0) {
        Log::Error("could not write the picture " + path);
        return false;
    }
    return true;
}

}  // namespace hr
