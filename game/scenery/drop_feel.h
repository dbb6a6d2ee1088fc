#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace hr {

// A short shake of the view when a drop misses. It shifts the camera's eye (its view offset)
// on top of the camera rig, which keeps its own place, follow and framing tweens. On the
// object of the main camera.
class CameraShake : public ComponentOf<CameraShake> {
public:
    // How long a shake lasts.
    static constexpr float SECONDS = 0.45f;
    // How far the eye moves at the start of a shake, in world units; it dies away to nothing.
    static constexpr float AMPLITUDE = 0.3f;

    // Listens to the engines' misses.
    void Awake() override;
    // Stops listening.
    void OnDestroy() override;
    // Moves the eye for this frame of a shake, and puts it back when the shake is over.
    void LateUpdate() override;

    // Starts a shake, or starts a running one again.
    void Shake();
    // A shake is under way.
    bool IsShaking() const { return elapsed_ < SECONDS; }

private:
    float elapsed_ = SECONDS;
    Subscription missed_;
};

// A small squash of each floor that lands: its look (the child with its faces) flattens and
// springs back, while the floor's own scale, which the rules read, stays as they set it.
class LandingSquash : public ComponentOf<LandingSquash> {
public:
    // How long a squash lasts.
    static constexpr float SECONDS = 0.3f;
    // How much shorter the look is at the deepest point of the squash (as a share of its
    // height).
    static constexpr float DEPTH = 0.14f;

    // Listens to the engines' landed floors.
    void Awake() override;
    // Stops listening.
    void OnDestroy() override;

    // Squashes the look of `floor` (a floor without one is left alone).
    void Squash(GameObject& floor);
    // The look's scale at `t` (0..1) of the squash.
    static glm::vec3 ScaleAt(float t);

private:
    Subscription landed_;
};

}  // namespace hr
