#pragma once

#include "engine/core/game_object.h"

namespace hr {

class MeshRenderer;

// The four side faces of a floor. The front face runs along X and shows the floor's width,
// the right face runs along Z and shows its depth.
class Building : public ComponentOf<Building> {
public:
    // The face toward −Z, along X: shows the width.
    ObjectRef<MeshRenderer> FrontRenderer;
    // The face toward +X, along Z: shows the depth.
    ObjectRef<MeshRenderer> RightRenderer;
    // The face toward −X, opposite the right one.
    ObjectRef<MeshRenderer> LeftRenderer;
    // The face toward +Z, opposite the front one.
    ObjectRef<MeshRenderer> BackRenderer;
    ObjectRef<GameObject> FloorObject;  // the inner part the Flip engine turns
    // The child that carries the faces: the landing's squash scales it, never the floor, whose
    // scale belongs to the rules.
    ObjectRef<GameObject> Look;

    // The transform of FloorObject, or null when it is not set.
    Transform* FloorTransform() const { return FloorObject ? &FloorObject->transform() : nullptr; }
    // Points the face references at the copy's own faces.
    void RemapRefs(RefRemapper& r) override;
};

// The same four faces on a rubble piece.
class RubleCutter : public ComponentOf<RubleCutter> {
public:
    // As on Building: the faces whose facade strips the cut hands over.
    ObjectRef<MeshRenderer> FrontRenderer;
    // The face along Z on the +X side.
    ObjectRef<MeshRenderer> RightRenderer;
    // The face along Z on the −X side.
    ObjectRef<MeshRenderer> LeftRenderer;
    // The face along X on the +Z side.
    ObjectRef<MeshRenderer> BackRenderer;

    // Points the face references at the copy's own faces.
    void RemapRefs(RefRemapper& r) override;
};

// On the catcher below the scene: whatever touches it is removed.
class RemoveRuble : public ComponentOf<RemoveRuble> {
public:
    // Removes whatever touched the catcher.
    void OnCollisionEnter(GameObject& other) override;
};

// The burst of a perfect drop, sitting on the roof of the floor that landed (as its child, so
// it rides down with the tower): its ring swells until it rings the roof and goes.
class ExplosionEffect : public ComponentOf<ExplosionEffect> {
public:
    // The ring ends this many times the landed floor's width and depth.
    static constexpr float FOOTPRINT_FACTOR = 1.3f;
    // Seconds the swell takes.
    static constexpr float DURATION = 0.75f;
    // Authored with the picture: the ring's diameter in the burst's own units.
    float RingDiameter = 1.0f;
    // Starts the swell from the template's scale; the burst removes itself at its end.
    void Awake() override;
    // The burst's own scale at the end of the swell, in the space of the floor it sits on.
    float EndScale() const { return FOOTPRINT_FACTOR / RingDiameter; }
};

// Width fraction of a size: size / 3.5 to the nearest 0.01, halves to even.
float WidthFraction(float size);

// The texture settings of one side face. One facade grid is laid over the full-size tower,
// 3.5 wide and centred on its axis, repeating beyond it; every face shows its own stretch of
// that grid, so window columns run straight down the tower whatever was cut.
struct FacadeWindow {
    // Texture repeat along the face and up it.
    glm::vec2 scale{1.0f, 1.0f};
    // Texture offset along the face and up it.
    glm::vec2 offset{0.0f, 0.0f};
};
// A face `width` wide from `lo` along its axis in stack space. Front and back faces read the
// grid toward +X (`uTowardPlus`); right and left faces toward −Z, as their meshes run. The
// scale is the width fraction and the offset is taken to the nearest 0.01 in [0, 1), so a face
// that starts at the tower's original edge gets the round numbers of the cut rules.
FacadeWindow FacadeOnGrid(float lo, float width, bool uTowardPlus);
// The part `stripWidth` wide from `stripLo` of a face that shows `whole` over [lo, hi]: what
// a rubble piece cut from that face shows.
FacadeWindow FacadeStrip(const FacadeWindow& whole, float lo, float hi, float stripLo,
                         float stripWidth, bool uTowardPlus);

}  // namespace hr
