#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/tween/ease.h"

namespace hr {

// The camera's move from the title view into a run (the intro), and in Classic its sideways
// follow of each new top floor.
class CamFollow : public ComponentOf<CamFollow> {
public:
    static constexpr float INTRO_START = 0.5f;
    static constexpr float FOLLOW_SECONDS = 1.0f;

    glm::vec3 defaultPositionCam{0.0f};
    ObjectRef<GameObject> skyTransform;
    glm::vec3 defaultPositionSky{0.0f};
    static inline Event<> OnIntroFinish;
    float IntroDuration = 2.0f;
    Ease IntroEase = Ease::Flash;

    void Awake() override;
    void OnDestroy() override;

    void PlayIntro();
    void SkipIntro();
    void UpdateCameraPosition(glm::vec3 floorPosition);
    void FinishCinematic();

private:
    Subscription floorCreated_;
};

}  // namespace hr
