/*
 * Refresh works out the whole tint anew from the current score and the selected skin and keeps no
 * colour between calls, so the start and both events can trigger it in any order.
 */
#include "game/scenery/sky_depth.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "game/core/game_controller.h"
#include "game/skins/building_skinner.h"

namespace hr {

void SkyDepth::Awake() {
    stackAdded_ = GameEvents::OnStackAdded.Subscribe([this] { Refresh(); });
    skinChanged_ = BuildingSkinner::ChangeCloud.Subscribe([this](int) { Refresh(); });
}

void SkyDepth::Start() {
    Refresh();
}

void SkyDepth::OnDestroy() {
    stackAdded_.Reset();
    skinChanged_.Reset();
}

glm::vec4 SkyDepth::TintAt(glm::vec4 deep, int floors) {
    const float t =
        std::clamp(static_cast<float>(floors) / static_cast<float>(DEPTH_FLOORS), 0.0f, 1.0f);
    // At 100 of 400 floors t is 0.25, so a deep channel of 0.2 gives 0.8. Alpha is mixed as well.
    return glm::mix(glm::vec4(1.0f), deep, t);
}

void SkyDepth::Refresh() {
    const BuildingSkinner* skinner = Skinner.Get();
    const GameController* gc = GameController::Instance();
    if (skinner == nullptr || gc == nullptr) {
        return;
    }
    const BuildingSkin* skin = skinner->GetSelectedBuildingData();
    // White without a skin keeps the tint white at any score.
    const glm::vec4 deep = skin != nullptr ? skin->SkinSkyDeep : glm::vec4(1.0f);
    const glm::vec4 tint = TintAt(deep, gc->CurrentScore());
    for (const ObjectRef<SpriteRenderer>& sky :
         {skinner->skyCenter, skinner->skyLeft, skinner->skyRight}) {
        if (SpriteRenderer* r = sky.Get()) {
            r->SetColor(tint);
        }
    }
}

}  // namespace hr
