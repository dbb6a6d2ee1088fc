#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_behaviour.h"

namespace hr {

// Keeps its rectangle a portrait column in the middle of its parent: the parent's full height
// and its full width up to MaxAspect times that height. Screens built inside it keep the shape
// they were made for in a wide window, their corner items near the middle instead of at the
// window's far corners; in a portrait window the column is the whole parent. Refitted at every
// layout, so a resized window lays it out again.
class ScreenColumn final : public ComponentOf<ScreenColumn, UiBehaviour> {
public:
    // The column's width for a parent of `parentSize`.
    static float WidthFor(glm::vec2 parentSize, float maxAspect);

    // The widest the column gets, as width over height.
    float MaxAspect() const { return maxAspect_; }
    // Sets the widest shape, as width over height; the next layout follows it.
    void SetMaxAspect(float aspect);

    // Stretches the object over its parent; the column's width follows at each layout.
    void Awake() override;
    // Narrows the rectangle to the column about its pivot (the parent's middle).
    void OnLayout(RectTransform& rect) override;

private:
    void Fit(RectTransform& rect) const;

    float maxAspect_ = 0.75f;
};

// Grows its rectangle about its pivot to at least the size of the whole canvas: the backdrop
// of a screen laid out in a ScreenColumn still covers the window from edge to edge. Meant for
// objects stretched over a parent centred on the canvas.
class ScreenCover final : public ComponentOf<ScreenCover, UiBehaviour> {
public:
    // Takes the canvas's size at each layout.
    void OnLayout(RectTransform& rect) override;
};

}  // namespace hr
