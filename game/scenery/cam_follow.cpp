#include "game/scenery/cam_follow.h"

#include "engine/tween/tween.h"
#include "game/core/stack_original.h"

namespace hr {

void CamFollow::Awake() {
    // Only the Classic engine's floors are followed.
    floorCreated_ = StackOriginal::onFloorCreated.Subscribe(
        [this](glm::vec3 floorPosition) { UpdateCameraPosition(floorPosition); });
}

void CamFollow::OnDestroy() {
    floorCreated_.Reset();
}

void CamFollow::PlayIntro() {
    Sequence seq = Tweens::MakeSequence(gameObject());
    seq.Insert(INTRO_START,
               Tweens::Move(transform(), defaultPositionCam, IntroDuration).SetEase(IntroEase));
    if (GameObject* sky = skyTransform.Get()) {
        seq.Insert(
            INTRO_START,
            Tweens::Move(sky->transform(), defaultPositionSky, IntroDuration).SetEase(IntroEase));
    }
    seq.OnComplete([this] { FinishCinematic(); });
}

void CamFollow::SkipIntro() {
    transform().SetPosition(defaultPositionCam);
    if (GameObject* sky = skyTransform.Get()) {
        sky->transform().SetPosition(defaultPositionSky);
    }
}

void CamFollow::UpdateCameraPosition(glm::vec3 floorPosition) {
    Tweens::Move(
        transform(),
        {floorPosition.x + defaultPositionCam.x, defaultPositionCam.y, defaultPositionCam.z},
        FOLLOW_SECONDS)
        .SetEase(Ease::OutFlash);
}

void CamFollow::FinishCinematic() {
    OnIntroFinish.Raise();
}

}  // namespace hr
