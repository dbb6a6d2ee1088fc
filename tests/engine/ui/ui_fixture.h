#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/harness.h"

namespace hr::test {

// A TestWorld with one canvas. The default 540 x 960 screen is the reference area at 0.75
// pixels per unit, so the canvas is exactly 720 x 1280 units.
class UiWorld : public TestWorld {
public:
    // Makes the canvas.
    UiWorld();

    // The canvas's object.
    GameObject& canvasObject() { return *canvas_; }
    // The canvas's transform, the parent of the test's UI objects.
    Transform& root() { return canvas_->transform(); }
    // The world's UI system.
    UiSystem& ui() { return *world().GetSystem<UiSystem>(); }
    // Lays the canvas out now, without a step.
    void Layout() { ui().Layout(world()); }
    // What the UI would draw now.
    const UiDrawList& Draw() { return ui().BuildDrawList(world()); }

    // A UI object under `parent` (the canvas when null) with a centre-anchored rectangle.
    GameObject& Make(const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                     Transform* parent = nullptr);
    // Screen pixels of a canvas point, for scripted taps.
    glm::vec2 Pixels(glm::vec2 canvasPoint) const;
    // A scripted tap at a canvas point.
    void TapAt(glm::vec2 canvasPoint) { Tap(Pixels(canvasPoint)); }

private:
    GameObject* canvas_ = nullptr;
};

// Two 16 x 16 icons side by side in one 32 x 16 texture: a yellow coin and a red ruby.
std::vector<SpritePtr> PlaceholderSheet();
// The placeholder coin's colour.
const glm::u8vec4 COIN_COLOR(255, 200, 0, 255);
// The placeholder ruby's colour.
const glm::u8vec4 RUBY_COLOR(220, 0, 40, 255);

// Area covered by the triangles of a draw list (or of the part using one texture).
float CoveredArea(const UiDrawList& list, const Texture2D* only = nullptr);

}  // namespace hr::test
