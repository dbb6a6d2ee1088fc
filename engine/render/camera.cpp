/*
 * Converts between world space and screen pixels, and keeps the list of woken cameras from which
 * Main picks one. The matrices are rebuilt from the transform, lens settings and screen size on
 * each call, so a changed setting takes effect at once. ScreenPointToRay inverts the same
 * projection and view that WorldToScreenPoint applies, and ScreenToWorldPoint builds on that ray.
 * A camera enters the list in Awake and leaves it in its destructor.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace hr {
namespace {
// Holds plain pointers and owns no camera. Being a function-local static, it is built on first
// use, whatever the order of static initialization.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() = default;

// The eye shift and the registry slot are left at their defaults, so a copy made during a shake
// starts unshifted and does not claim the original's place in the list.
Camera::Camera(const Camera& other)
    : ComponentOf<Camera>(other),
      clearColor_(other.clearColor_),
      fieldOfView_(other.fieldOfView_),
      orthographicSize_(other.orthographicSize_),
      nearClip_(other.nearClip_),
      farClip_(other.farClip_),
      orthographic_(other.orthographic_) {}

Camera::~Camera() {
    // Runs for a camera that never woke too, so Remove must cope with one that was not added.
    RendererRegistry::Remove(Registry(), *this);
}

void Camera::Awake() {
    RendererRegistry::Add(Registry(), *this);
}

const std::vector<Camera*>& Camera::All() {
    return Registry();
}

Camera* Camera::Main() {
    World* world = World::Current();
    return world != nullptr ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
    Camera* firstActive = nullptr;
    Camera* first = nullptr;
    // The search goes on past an active untagged camera because a tagged one may follow. With an
    // active untagged A, a disabled tagged B and an active tagged C, the result is C; without C it
    // is A.
    for (Camera* c : Registry()) {
        if (&c->gameObject().world() != &world || c->gameObject().IsTemplate()) {
            continue;
        }
        if (first == nullptr) {
            first = c;
        }
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
        if (firstActive == nullptr) {
            firstActive = c;
        }
    }
    return firstActive != nullptr ? firstActive : first;
}

glm::vec2 Camera::ScreenSize() const {
    const World& w = gameObject().world();
    // At least one pixel each way, so Aspect and the pixel conversions do not divide by zero when
    // the world reports an empty screen.
    return {static_cast<float>(std::max(w.ScreenWidth(), 1)),
            static_cast<float>(std::max(w.ScreenHeight(), 1))};
}

float Camera::Aspect() const {
    const glm::vec2 s = ScreenSize();
    return s.x / s.y;
}

glm::vec2 Camera::ViewSizeAt(float distance) const {
    // Half the height is distance * tan(half the angle). At 60 degrees and distance 10 the height
    // is about 11.55, and on a 16:9 screen the width is about 20.53.
    const float h = 2.0f * distance * std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {h * Aspect(), h};
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::quat r = t.Rotation();
    // Rotating the offset first turns it from the camera's axes into world axes.
    const glm::vec3 eye = t.Position() + r * viewOffset_;
    return glm::lookAtLH(eye, eye + r * glm::vec3(0, 0, 1), r * glm::vec3(0, 1, 0));
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic_) {
        const float h = orthographicSize_;
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip_, farClip_);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, nearClip_, farClip_);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
    // Maps pixels to -1..1: on a 1920x1080 screen (480, 270) becomes (-0.5, -0.5). Depths -1 and 1
    // below are the near and far planes, matching the NO projections.
    const glm::vec2 ndc = screenPixels / ScreenSize() * 2.0f - 1.0f;
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec3 forward = transform().Rotation() * glm::vec3(0, 0, 1);
    // Measured from the transform, not the shifted eye, as ScreenToWorldPoint does too. A negative
    // depth means the point is behind the camera; in perspective its x and y come out mirrored.
    const float depth = glm::dot(world - transform().Position(), forward);
    // In perspective, w is zero for a point level with the eye, which has no place on the screen.
    if (clip.w == 0.0f) {
        return {0.0f, 0.0f, depth};
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixels = (ndc * 0.5f + 0.5f) * ScreenSize();
    return {pixels, depth};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen));
    const glm::vec3 forward = transform().Rotation() * glm::vec3(0, 0, 1);
    const float along = glm::dot(ray.direction, forward);
    const float start = glm::dot(ray.origin - transform().Position(), forward);
    if (along <= 0.0f) {
        return ray.origin;
    }
    // The ray starts on the near plane and may run at an angle, so the remaining depth is divided
    // by its forward part. With depth 10, start 0.3 and along 0.8, the distance is 9.7 / 0.8 =
    // 12.125.
    return ray.GetPoint((screen.z - start) / along);
}

}  // namespace hr
