#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hr {

// The one PNG encoder of the engine. `rgba` holds width*height pixels of 4 bytes, bottom row
// first (as textures and GL read-backs keep them); the PNG comes out upright. Nothing when the
// size is not positive or the pixels do not match it.
std::optional<std::vector<std::uint8_t>> EncodePng(int width, int height,
                                                   std::span<const std::uint8_t> rgba);

}  // namespace hr
