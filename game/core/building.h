#pragma once

#include "engine/core/game_object.h"

namespace hr {

class MeshRenderer;

// The four side faces of a floor. The front face runs along X and shows the floor's width,
// the right face runs along Z and shows its depth.
class Building : public ComponentOf<Building> {
public:
    ObjectRef<MeshRenderer> FrontRenderer;
    ObjectRef<MeshRenderer> RightRenderer;
    ObjectRef<MeshRenderer> LeftRenderer;
    ObjectRef<MeshRenderer> BackRenderer;
    ObjectRef<GameObject> FloorObject;  // the inner part the Flip engine turns

    Transform* FloorTransform() const { return FloorObject ? &FloorObject->transform() : nullptr; }
    void RemapRefs(RefRemapper& r) override;
};

// The same four faces on a rubble piece.
class RubleCutter : public ComponentOf<RubleCutter> {
public:
    ObjectRef<MeshRenderer> FrontRenderer;
    ObjectRef<MeshRenderer> RightRenderer;
    ObjectRef<MeshRenderer> LeftRenderer;
    ObjectRef<MeshRenderer> BackRenderer;

    void RemapRefs(RefRemapper& r) override;
};

// On the catcher below the scene: whatever touches it is removed.
class RemoveRuble : public ComponentOf<RemoveRuble> {
public:
    void OnCollisionEnter(GameObject& other) override;
};

// The burst of a perfect drop: swells to 60 times its size and goes.
class ExplosionEffect : public ComponentOf<ExplosionEffect> {
public:
    static constexpr float TARGET_SCALE = 60.0f;
    static constexpr float DURATION = 0.75f;
    void Awake() override;
};

// Width fraction of a size: size / 3.5 to the nearest 0.01, halves to even.
float WidthFraction(float size);

}  // namespace hr
