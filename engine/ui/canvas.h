#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_behaviour.h"

namespace hr {

class World;

// The root of a screen-space UI. Its children are laid out in canvas units: a 720 x 1280
// portrait reference area scaled to the window so the whole of it is visible on any window
// shape; the canvas is then wider or taller than the reference (the margin shows the scene).
// Canvas units have y up and the origin at the bottom-left corner of the window.
//
// The canvas object is kept at the world origin with unit scale, so a UI object's world
// position is its pivot in canvas units (tweens that move panels work in canvas units).
class Canvas final : public ComponentOf<Canvas, UiBehaviour> {
public:
    // Width of the reference area in canvas units.
    static constexpr float REFERENCE_WIDTH = 720.0f;
    // Height of the reference area in canvas units.
    static constexpr float REFERENCE_HEIGHT = 1280.0f;

    // Screen pixels per canvas unit for a window of that size.
    static float ScaleFor(int screenWidth, int screenHeight);
    // Canvas size in units for a window of that size.
    static glm::vec2 SizeFor(int screenWidth, int screenHeight);

    // Of the current world's screen (every canvas shares them).
    static float Scale();
    // Canvas width in canvas units.
    static float Width();
    // Canvas height in canvas units.
    static float Height();
    // Canvas size in canvas units.
    static glm::vec2 Size();
    // Screen pixels (origin bottom-left) to canvas units.
    static glm::vec2 ScreenToCanvas(glm::vec2 screenPixels);
    // Canvas units to screen pixels.
    static glm::vec2 CanvasToScreen(glm::vec2 canvasUnits);

    // Canvases are drawn in ascending sort order (creation order among equals); presses go to
    // the topmost first.
    int SortOrder() const { return sortOrder_; }
    // Sets where this canvas is drawn among the others.
    void SetSortOrder(int order);

    // Found as a Canvas on the UI system's walk.
    Canvas* AsCanvas() override { return this; }

    // Pins the root to the screen and hands the UI's draw list to the renderer.
    void Awake() override;
    // Joins the canvases that are drawn and hit.
    void OnEnable() override;
    // Leaves them.
    void OnDisable() override;
    // Leaves the canvases and its RectTransform.
    void OnDestroy() override;

    // Keeps the root at the origin and its rectangle the size of the screen in canvas units.
    void Refresh(const World& world);

private:
    int sortOrder_ = 0;
};

}  // namespace hr
