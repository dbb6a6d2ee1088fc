#pragma once

#include <vector>

#include "game/content/art.h"
#include "game/core/game_types.h"

namespace hr {

// The building skins of the shop, in id order (SkinId equals the index). Skin 0 is the free
// look every player starts with. Prices suit a balance earned at one coin a floor and ten a
// combo step, and rise along the catalogue so that owning every skin is a long goal.
class SkinCatalogue {
public:
    // Kept by the current world's content cache across reloads and shared while anything
    // holds it. The facades are painted only once a skin is worn (skin 0's is the scene's own),
    // the previews once the shop shows them.
    static std::shared_ptr<const std::vector<BuildingSkin>> Skins();

    // A small picture of a few floors dressed in that facade under that roof, for a shop entry.
    static SpritePtr Preview(const FacadeStyle& facade, RoofPattern roof);
};

}  // namespace hr
