/*
 * Copies the drawn frame out of the active renderer and stores textures on disk as PNG files.
 */
#include "engine/render/screen_capture.h"

#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/store/atomic_file.h"
#include "engine/store/png.h"

namespace hr {

TexturePtr CaptureScreen() {
    Renderer* renderer = Renderer::Active();
    if (renderer == nullptr || renderer->FramesDrawn() == 0) {
        return nullptr;
    }
    return renderer->ReadBackBuffer(0, 0);
}

// Pixels() paints a deferred texture first. A failed encode skips the write, leaving `error`
// empty, so the log line then ends at the path.
bool SavePng(const std::string& path, const Texture2D& texture) {
    const std::optional<std::vector<std::uint8_t>> png =
        EncodePng(texture.Width(), texture.Height(), texture.Pixels(), texture.BytesPerPixel());
    std::string error;
    if (!png || !AtomicFile::Write(path, *png, &error)) {
        Log::Error("could not write the picture " + path + (error.empty() ? "" : ": " + error));
        return false;
    }
    return true;
}

}  // namespace hr
