/*
 * Loops a tween that carries the cloud from its rest position to an end point and swaps its sprite
 * when a new style is announced. OnEnable records the rest position that PlacingCloud starts from,
 * so it has to run first. Home clouds start right there, while play clouds wait for the intro
 * event to reach ResetCloud. The event handlers registered in Awake stay until OnDestroy, across
 * disabling and enabling.
 */
#include "game/scenery/cloud_trail.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_events.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/cloud_database.h"
#include "game/skins/building_skinner.h"

namespace hr {

// Handles are left empty here; the copy's own Awake and PlacingCloud fill them.
CloudTrail::CloudTrail(const CloudTrail& other)
    : ComponentOf<CloudTrail>(other),
      MoveDuration(other.MoveDuration),
      MoveDelay(other.MoveDelay),
      EndPosition(other.EndPosition),
      DefaultPosition(other.DefaultPosition),
      CloudSize(other.CloudSize),
      EndWorldPosition(other.EndWorldPosition),
      CloudScenePosition(other.CloudScenePosition) {}

void CloudTrail::Awake() {
    paused_ = GameEvents::OnGamePaused.Subscribe([this] { PauseTween(); });
    resumed_ = GameEvents::OnGameResumed.Subscribe([this] { ResumeTween(); });

    cloudChanged_ = BuildingSkinner::ChangeCloud.Subscribe([this](int id) { UpdateCloud(id); });
    introFinished_ = CamFollow::OnIntroFinish.Subscribe([this] { ResetCloud(); });
}

void CloudTrail::OnEnable() {
    // Taken anew at each enabling, replacing any value set before.
    DefaultPosition = transform().LocalPosition();
    if (CloudScenePosition == CloudScene::InHome) {
        PlacingCloud();
    }
}

void CloudTrail::OnDisable() {
    // Back to rest, so enabling it again starts from the same place rather than mid-way.
    if (drift_.IsActive()) {
        drift_.Kill();
        transform().SetLocalPosition(DefaultPosition);
    }
}

// The handlers capture this, so they must not outlive the cloud.
void CloudTrail::OnDestroy() {
    paused_.Reset();
    resumed_.Reset();
    cloudChanged_.Reset();
    introFinished_.Reset();
}

void CloudTrail::PlacingCloud() {
    // A second start replaces the drift instead of racing it.
    drift_.Kill();
    Transform& t = transform();
    t.SetLocalPosition(DefaultPosition);
    // Worked out after the move to rest, or the end would shift with the drift. Unrotated and
    // without a parent, rest x 2, scale 2 and offset 10 give 22.
    EndWorldPosition = t.TransformPoint(EndPosition);
    drift_ = Tweens::Move(t, EndWorldPosition, MoveDuration)
                 .SetDelay(MoveDelay)
                 .SetLoops(-1, LoopType::Restart);
}

void CloudTrail::ResetCloud() {
    if (CloudScenePosition == CloudScene::InGame) {
        PlacingCloud();
    }
}

void CloudTrail::UpdateCloud(int cloudId) {
    const CloudDatabase* table = CloudDatabase::Instance();
    const CloudData* style = table != nullptr ? table->GetCloudData(cloudId) : nullptr;
    if (style == nullptr) {
        // Every skin names a style of the table; should one not, the cloud keeps its look.
        Log::Warning("CloudTrail: no cloud style " + std::to_string(cloudId));
        return;
    }
    // Yields 0, 1 or 2, so the cast relies on Size keeping these values.
    CloudSize = static_cast<Size>(Random::Range(0, 3));
    SpriteRenderer* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (sprite == nullptr) {
        return;
    }
    switch (CloudSize) {
        case Size::Small:
            sprite->SetSprite(style->SmallCloudSprite);
            break;
        case Size::Medium:
            sprite->SetSprite(style->MedCloudSprite);
            break;
        case Size::Big:
            sprite->SetSprite(style->BigCloudSprite);
            break;
    }
    sprite->SetFlipX(style->FlipCloud);
}

void CloudTrail::PauseTween() {
    Tweens::Pause(gameObject());
}

void CloudTrail::ResumeTween() {
    Tweens::Play(gameObject());
}

}  // namespace hr
