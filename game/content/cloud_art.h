#pragma once

#include <vector>

#include "game/scenery/cloud_database.h"

namespace hr {

// The cloud styles, drawn by code: soft blobs with feathered edges, lit from above.
// 0: daytime white, 1: dusk rose (drawn mirrored), 2: storm grey, 3: golden banks (flat,
// mirrored), 4: night blue banks (flat), 5: candy violet (mirrored), 6: mint, 7: thin haze (flat,
// mirrored).
struct CloudArt {
    // Cloud styles there are; skins name them 0..STYLE_COUNT-1.
    static constexpr int STYLE_COUNT = 8;
    // Texture pixels per world unit: a big cloud is 8 units wide at scale 1.
    static constexpr float PIXELS_PER_UNIT = 24.0f;

    // Painted afresh on each call; the scene keeps one table for as long as the game runs.
    static std::vector<CloudData> Styles();
};

}  // namespace hr
