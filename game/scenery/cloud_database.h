#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/render/texture.h"

namespace hr {

// One cloud style: a picture for each cloud size.
struct CloudData {
    // The id skins name in SkinCloudId.
    int CloudId = 0;
    // The picture of a small cloud.
    SpritePtr SmallCloudSprite;
    // The picture of a medium cloud.
    SpritePtr MedCloudSprite;
    // The picture of a big cloud.
    SpritePtr BigCloudSprite;
    // Shown mirrored left to right.
    bool FlipCloud = false;
};

// The shared table of cloud styles, on the scene object "CloudDatabase"; the first one made
// is kept across scene loads.
class CloudDatabase : public ComponentOf<CloudDatabase>, public Singleton<CloudDatabase> {
public:
    // Every style, looked up by id.
    std::vector<CloudData> Clouds;

    // Claims the shared table (a later copy removes itself).
    void Awake() override;
    // Gives up the shared table.
    void OnDestroy() override;

    // The first style with that id, or none.
    const CloudData* GetCloudData(int cloudId) const;
};

}  // namespace hr
