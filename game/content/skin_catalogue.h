#pragma once

#include <vector>

#include "game/core/game_types.h"

namespace hr {

// The building skins of the shop, in id order (SkinId equals the index). Skin 0 is the free
// look every player starts with. Prices suit a balance earned at one coin a floor and ten a
// combo step.
class SkinCatalogue {
public:
    // The pictures are drawn by code once; the textures handed out are copies of them, shared
    // while anything holds the catalogue and made again after that, so no texture that was
    // drawn is left for the program's static teardown.
    static std::shared_ptr<const std::vector<BuildingSkin>> Skins();

    // A small picture of a few floors dressed in `facade`, for a shop entry.
    static SpritePtr Preview(const TexturePtr& facade, glm::u8vec4 roof);
};

}  // namespace hr
