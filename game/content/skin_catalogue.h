#pragma once

#include <vector>

#include "game/core/game_types.h"

namespace hr {

// The building skins of the shop, in id order (SkinId equals the index). Skin 0 is the free
// look every player starts with. Prices suit a balance earned at one coin a floor and ten a
// combo step.
class SkinCatalogue {
public:
    // Kept by the current world's content cache across reloads and shared while anything
    // holds it. The facades are painted only once a skin is worn (skin 0's is the scene's own),
    // the previews once the shop shows them.
    static std::shared_ptr<const std::vector<BuildingSkin>> Skins();

    // A small picture of a few floors dressed in that facade, for a shop entry.
    static SpritePtr Preview(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass,
                             glm::u8vec4 roof);
};

}  // namespace hr
