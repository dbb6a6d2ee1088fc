/*
 * Encodes raw pixels as a PNG in memory with stb_image_write. EncodePng checks its arguments,
 * flips the rows into a second buffer and gives that to the stb writer, which delivers its output
 * through Collect.
 */
#include "engine/store/png.h"

#include <cstring>

// The writer is compiled here alone, with internal linkage.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace hr {
namespace {

// Has the signature stb expects of a write callback; `context` is the vector passed to the writer.
// Appending keeps the bytes in order however many calls deliver them.
void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(int width, int height,
                                                   std::span<const std::uint8_t> pixels,
                                                   int channels) {
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        return std::nullopt;
    }
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // An exact match keeps the row copies below within both buffers: 2 by 3 pixels with 4 channels
    // need 8 * 3 = 24 bytes.
    if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    // PNG rows run top first.
    std::vector<std::uint8_t> upright(pixels.size());
    for (int y = 0; y < height; ++y) {
        // With height 3, output rows 0, 1 and 2 come from source rows 2, 1 and 0.
        std::memcpy(upright.data() + static_cast<std::size_t>(y) * rowBytes,
                    pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
    }
    std::vector<std::uint8_t> png;
    // Rows are packed without padding, so the stride equals rowBytes. The writer returns 0 on
    // failure.
    if (stbi_write_png_to_func(&Collect, &png, width, height, channels, upright.data(),
                               static_cast<int>(rowBytes)) == 0) {
        return std::nullopt;
    }
    return png;
}

}  // namespace hr
