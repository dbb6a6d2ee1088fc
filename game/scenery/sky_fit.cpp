#include "game/scenery/sky_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/scenery/cloud_trail.h"

namespace hr {

glm::vec2 SkyFit::CoverScale(const Camera& camera, const Transform& sky, glm::vec2 baseSize,
                             float margin) {
    const Transform& eye = camera.transform();
    // The sky's middle in the camera's own axes: x right, y up, z along the view.
    const glm::vec3 local = glm::inverse(eye.Rotation()) * (sky.Position() - eye.Position());
    if (local.z <= 0.0f) {
        return glm::vec2(1.0f);  // behind the camera: nothing of it shows to fit
    }
    // Off the view's axis it must reach as far again on the far side.
    const glm::vec2 need =
        (camera.ViewSizeAt(local.z) + 2.0f * glm::abs(glm::vec2(local))) * margin;
    return glm::max(glm::vec2(1.0f), need / glm::max(baseSize, glm::vec2(1e-3f)));
}

void SkyFit::LateUpdate() {
    const Camera* camera = Camera::Main(gameObject().world());
    if (camera == nullptr) {
        return;
    }
    Transform& t = transform();
    const glm::vec2 scale = CoverScale(*camera, t, BaseSize, Margin);
    const glm::vec3 now = t.LocalScale();
    if (now.x != scale.x || now.y != scale.y) {
        t.SetLocalScale({scale, now.z});
    }
}

float CloudSpread::SpreadFor(const Camera& camera, float designViewWidth) {
    return std::max(1.0f, camera.ViewSizeAt(1.0f).x / std::max(designViewWidth, 1e-3f));
}

void CloudSpread::Start() {
    for (Transform* child : transform().Children()) {
        if (CloudTrail* cloud = child->gameObject().GetComponent<CloudTrail>()) {
            // Enabled clouds took their resting place already; others rest where they stand.
            const glm::vec3 rest =
                cloud->IsActiveAndEnabled() ? cloud->DefaultPosition : child->LocalPosition();
            placed_.push_back(
                {ObjectRef<CloudTrail>(cloud), rest, cloud->EndPosition, cloud->MoveDuration});
        }
    }
    LateUpdate();
}

void CloudSpread::LateUpdate() {
    const Camera* camera = Camera::Main(gameObject().world());
    if (camera == nullptr) {
        return;
    }
    const float spread = SpreadFor(*camera, DesignViewWidth);
    if (std::abs(spread - spread_) > 1e-4f) {
        Apply(spread);
    }
}

void CloudSpread::Apply(float spread) {
    spread_ = spread;
    for (const Placed& p : placed_) {
        CloudTrail* cloud = p.cloud.Get();
        if (cloud == nullptr) {
            continue;
        }
        const float before = cloud->MoveDuration;
        cloud->DefaultPosition = {p.rest.x * spread, p.rest.y, p.rest.z};
        cloud->EndPosition = {p.end.x * spread, p.end.y, p.end.z};
        cloud->MoveDuration = p.seconds * spread;
        if (cloud->Drift().IsActive()) {
            // The drift starts again on the new path, as far along it as it was on the old
            // one: the cloud keeps its place in the window as the window changes.
            const bool paused = !cloud->Drift().IsPlaying();
            const float ran = cloud->Drift().Elapsed();
            const float delay = cloud->MoveDelay;
            const float along =
                ran < delay || before <= 0.0f
                    ? ran
                    : delay + std::fmod(ran - delay, before) / before * cloud->MoveDuration;
            cloud->PlacingCloud();
            Tween drift = cloud->Drift();
            drift.Goto(along);
            if (paused) {
                cloud->PauseTween();
            }
        } else {
            cloud->transform().SetLocalPosition(cloud->DefaultPosition);
        }
    }
}

}  // namespace hr
