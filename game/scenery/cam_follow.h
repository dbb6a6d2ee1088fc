#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace hr {

class StackEngine;

// The camera's move from the title view into a run (the intro), in Classic its sideways
// follow of each new top floor, and in every mode the framing that keeps the top floor and
// the whole sliding range on the screen: when they would not fit, the camera pulls back along
// its view (and, where it does not follow, slides sideways) with the follow's ease.
class CamFollow : public ComponentOf<CamFollow> {
public:
    // Seconds the title view holds before the intro moves.
    static constexpr float INTRO_START = 0.5f;
    // How long each follow or framing move takes.
    static constexpr float FOLLOW_SECONDS = 1.0f;
    // How much of the half-screen the run may fill: to either side, above the middle (the
    // score sits higher up) and below it.
    static constexpr float SIDE_MARGIN = 0.92f;
    // Share of the half-screen above the middle.
    static constexpr float TOP_MARGIN = 0.6f;
    // Share of the half-screen below the middle.
    static constexpr float BOTTOM_MARGIN = 0.9f;

    // Where the camera stands in play before following or framing (world space).
    glm::vec3 defaultPositionCam{0.0f};
    // The sky backdrop, which slides across with the framing but keeps its depth as the camera
    // pulls back, so the tower never passes behind it; may be empty.
    ObjectRef<GameObject> skyTransform;
    // Where the sky stands in play (world space).
    glm::vec3 defaultPositionSky{0.0f};
    // The intro has reached the play view; the run starts.
    static inline Event<> OnIntroFinish;
    // Seconds the intro's move takes.
    float IntroDuration = 2.0f;
    // The curve of the intro's move.
    Ease IntroEase = Ease::Flash;

    // Listens to the Classic floors and to every engine's view.
    void Awake() override;
    // Stops listening.
    void OnDestroy() override;
    // Frames again when the window changes shape; ends the placing of a restart; lengthens the
    // far clip as the camera pulls back, so the tower and the sky behind it stay drawn.
    void LateUpdate() override;

    // Flies the camera and sky from the title view to their play places.
    void PlayIntro();
    // Puts camera and sky at their play places at once (a restart).
    void SkipIntro();
    // The Classic follow: the camera's x goes with the new top floor's.
    void UpdateCameraPosition(glm::vec3 floorPosition);
    // Frames `engine`'s view boxes; only the Classic engine's floors are also followed.
    void FrameView(const StackEngine& engine);
    // Raises OnIntroFinish.
    void FinishCinematic();
    // Where the camera is heading in play: its default place, the follow and the framing.
    glm::vec3 TargetPosition() const;

private:
    // The smallest move off the default place (pulled back, and slid where not following)
    // that keeps every view box within the margins at the window's shape; zero if they fit.
    glm::vec3 Framing();
    void MoveToTarget();

    Subscription floorCreated_;
    Subscription viewChanged_;
    std::vector<Bounds> view_;
    bool follows_ = false;
    float followX_ = 0.0f;
    glm::vec3 frame_{0.0f};
    float framedAspect_ = 0.0f;
    // A restart places the camera at once: set by SkipIntro until the end of its frame.
    bool placeNow_ = false;
    Tween move_;
    Tween skyMove_;
    glm::vec3 cameraGoal_{0.0f};
    glm::vec3 skyGoal_{0.0f};
    // The camera's far clip as the scene made it, before any pull-back lengthened it.
    float authoredFarClip_ = -1.0f;
};

}  // namespace hr
