/*
 * Works out which stretch of the repeating facade grid a floor's face or a piece cut from it
 * shows, and holds the small behaviours of floors, rubble and the perfect-drop burst.
 */
#include "game/core/building.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"

namespace hr {
namespace {
constexpr double GRID_WIDTH = 3.5;

// To the nearest hundredth (halves to even) and into [0, 1): the texture repeats.
float OffsetHundredths(double u) {
    double v = RoundHalfToEven(u * 100.0) / 100.0;
    // Subtracting the floor also wraps negatives: -0.25 becomes 0.75, and 1.0 becomes 0.
    v -= std::floor(v);
    return static_cast<float>(v);
}
}  // namespace

// A new reference field to a child needs a line here too, or it is left out of the remapping.
void Building::RemapRefs(RefRemapper& r) {
    r(FrontRenderer);
    r(RightRenderer);
    r(LeftRenderer);
    r(BackRenderer);
    r(FloorObject);
    r(Look);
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
    Tweens::Scale(transform(), EndScale(), DURATION).SetEase(Ease::InFlash).OnComplete([&self] {
        Destroy(self);
    });
}

float WidthFraction(float size) {
    const double percent = static_cast<double>(size) / GRID_WIDTH * 100.0;
    return static_cast<float>(RoundHalfToEven(percent) / 100.0);
}

FacadeWindow FacadeOnGrid(float lo, float width, bool uTowardPlus) {
    // Grid coordinate of the face's U = 0 end: the grid's u = 0 lies on the tower's original
    // -X edge (front) or +Z edge (right).
    const double half = GRID_WIDTH / 2.0;
    // Faces that run toward minus are measured from their high end. With lo = -0.75 and width 2.5,
    // the plus direction starts at 1.0, giving offset 0.29, and the minus direction at 0; the
    // scale is 0.71 both ways.
    const double start =
        uTowardPlus ? static_cast<double>(lo) + half : half - (static_cast<double>(lo) + width);
    FacadeWindow w;
    w.scale = {WidthFraction(width), 1.0f};
    w.offset = {OffsetHundredths(start / GRID_WIDTH), 0.0f};
    return w;
}

FacadeWindow FacadeStrip(const FacadeWindow& whole, float lo, float hi, float stripLo,
                         float stripWidth, bool uTowardPlus) {
    const double span = static_cast<double>(hi) - lo;
    const double along =
        uTowardPlus ? static_cast<double>(stripLo) - lo
                    : static_cast<double>(hi) - (static_cast<double>(stripLo) + stripWidth);
    // The strip's distance from the face's U = 0 end becomes a share of the face's own window. For
    // a whole window of scale 1 and offset 0 over [-1.75, 1.75], a 0.7 strip from 1.05 gets offset
    // 0.8 toward plus and 0 toward minus. An empty span gives 0 instead of dividing by zero.
    const double start = span > 0.0 ? whole.offset.x + whole.scale.x * along / span : 0.0;
    FacadeWindow w;
    w.scale = {WidthFraction(stripWidth), 1.0f};
    w.offset = {OffsetHundredths(start), 0.0f};
    return w;
}

}  // namespace hr
