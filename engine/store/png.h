#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hr {

// The one PNG encoder of the engine. `pixels` holds width*height pixels of `channels` bytes
// (4: RGBA, 1: grey, as one-channel glyph atlases keep them), bottom row first (as textures
// and GL read-backs keep them); the PNG comes out upright. Nothing when the size is not
// positive, the channel count is not 1 to 4 or the pixels do not match the size.
std::optional<std::vector<std::uint8_t>> EncodePng(int width, int height,
                                                   std::span<const std::uint8_t> pixels,
                                                   int channels = 4);

}  // namespace hr
