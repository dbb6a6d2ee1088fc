#include "game/core/building.h"

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"

namespace hr {

void Building::RemapRefs(RefRemapper& r) {
    r(FrontRenderer);
    r(RightRenderer);
    r(LeftRenderer);
    r(BackRenderer);
    r(FloorObject);
}

void RubleCutter::RemapRefs(RefRemapper& r) {
    r(FrontRenderer);
    r(RightRenderer);
    r(LeftRenderer);
    r(BackRenderer);
}

void RemoveRuble::OnCollisionEnter(GameObject& other) {
    Destroy(other);
}

void ExplosionEffect::Awake() {
    GameObject& self = gameObject();
    Tweens::Scale(transform(), TARGET_SCALE, DURATION).SetEase(Ease::InFlash).OnComplete([&self] {
        Destroy(self);
    });
}

float WidthFraction(float size) {
    const double percent = static_cast<double>(size) / 3.5 * 100.0;
    return static_cast<float>(RoundHalfToEven(percent) / 100.0);
}

}  // namespace hr
