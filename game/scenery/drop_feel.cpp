#include "game/scenery/drop_feel.h"

#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "game/core/building.h"
#include "game/core/stack_engine.h"

namespace hr {

void CameraShake::Awake() {
    missed_ = StackEngine::OnFloorMissed.Subscribe([this](const StackEngine&) { Shake(); });
}

void CameraShake::OnDestroy() {
    missed_.Reset();
    if (Camera* cam = gameObject().GetComponent<Camera>()) {
        cam->SetViewOffset(glm::vec3(0.0f));
    }
}

void CameraShake::Shake() {
    elapsed_ = 0.0f;
}

void CameraShake::LateUpdate() {
    Camera* cam = gameObject().GetComponent<Camera>();
    if (cam == nullptr || !IsShaking()) {
        return;
    }
    elapsed_ += Time::DeltaTime();
    const float t = elapsed_ / SECONDS;
    if (t >= 1.0f) {
        cam->SetViewOffset(glm::vec3(0.0f));
        return;
    }
    // Two sines of unrelated rates read as a jolt rather than a wobble; it fades quadratically.
    constexpr float TAU = 2.0f * std::numbers::pi_v<float>;
    const float fade = (1.0f - t) * (1.0f - t);
    const float a = AMPLITUDE * fade;
    cam->SetViewOffset({a * std::sin(elapsed_ * TAU * 11.0f),
                        0.7f * a * std::sin(elapsed_ * TAU * 17.0f + 1.3f), 0.0f});
}

void LandingSquash::Awake() {
    landed_ = StackEngine::OnFloorLanded.Subscribe([this](GameObject& floor) { Squash(floor); });
}

void LandingSquash::OnDestroy() {
    landed_.Reset();
}

glm::vec3 LandingSquash::ScaleAt(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return glm::vec3(1.0f);
    }
    // Down at once, a little past rest on the way back (an eighth as far), then still at t = 1.
    constexpr float PEAK = 0.4451f;  // the curve's highest value, at t = 0.16
    const float f = std::exp(-4.0f * t) * std::sin(std::numbers::pi_v<float> * 2.0f * t);
    const float down = DEPTH * f / PEAK;
    // Only its height: widened faces would leave the facade grid the floors line up on.
    return {1.0f, 1.0f - down, 1.0f};
}

void LandingSquash::Squash(GameObject& floor) {
    const Building* b = floor.GetComponent<Building>();
    GameObject* look = b != nullptr ? b->Look.Get() : nullptr;
    if (look == nullptr) {
        return;
    }
    Tweens::Kill(*look);
    Transform& lt = look->transform();
    lt.SetLocalScale(glm::vec3(1.0f));
    auto progress = std::make_shared<float>(0.0f);
    Tweens::Float(
        *look, [progress] { return *progress; },
        [progress, &lt](float t) {
            *progress = t;
            lt.SetLocalScale(ScaleAt(t));
        },
        1.0f, SECONDS)
        .SetEase(Ease::Linear);
}

}  // namespace hr
