#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"

namespace hr {

class Button;
class Canvas;
class Font;
class RenderSystem;
class RectTransform;
class ScrollView;
class Transform;
class UiBehaviour;
struct UiRect;

// Runs the UI of a world; the first Canvas creates it.
//
// PreUpdate (right after input): lays the canvases out, then hit-tests the pointer. A press
// that lands on an element taking presses is marked taken (Input::MarkPressTaken), so the play
// area does not also see it; presses made with the keyboard are left to the play area.
// Button events are raised here. Render (before the renderer draws): lays out again (Update
// may have changed texts and panels) and rebuilds the draw list when a window draws it;
// headless runs only lay out, and build the list on demand with BuildDrawList.
//
// Drawing and hit testing follow the hierarchy: parents under children, later siblings on top,
// canvases by sort order.
class UiSystem final : public WorldSystem {
public:
    // Runs after input (-1000) and before the renderer (1000).
    static constexpr int ORDER = -500;

    // A UI with no canvases yet; holds the default font and white texture.
    UiSystem();
    ~UiSystem() override;

    // Right after input.
    int Order() const override { return ORDER; }
    // Lays out, hit-tests the pointer and raises the button events.
    void PreUpdate(World& world) override;
    // Lays out again and, when a window draws, rebuilds the draw list.
    void Render(World& world) override;

    // Hands the draw list to the world's RenderSystem (once; the first Canvas does it).
    void Connect(World& world);

    // Brings every canvas's layout up to date now.
    void Layout(World& world);
    // Lays out and rebuilds the draw list now.
    const UiDrawList& BuildDrawList(World& world);
    // The list built by the last windowed Render (or BuildDrawList).
    const UiDrawList& DrawList() const { return drawList_; }

    // The topmost element under a canvas point that takes presses (an interactable button, a
    // raycast-target graphic or a scroll view), or null.
    UiBehaviour* HitTest(glm::vec2 canvasPoint);
    // The button that receives a press on that element: itself, or the nearest interactable
    // button above a graphic that was hit.
    static Button* ButtonFor(UiBehaviour* hit);
    // The button a press in progress began on, or null.
    Button* PressedButton() const;

    // Used by Canvas.
    // A canvas woke or was enabled.
    void AddCanvas(Canvas& canvas);
    // A canvas was disabled or destroyed.
    void RemoveCanvas(Canvas& canvas);
    // A canvas's sort order changed; the order is worked out again.
    void CanvasOrderChanged() { canvasesDirty_ = true; }
    // Active canvases in drawing order.
    const std::vector<Canvas*>& Canvases();

private:
    void LayoutChildren(RectTransform& rect);
    void DrawNode(RectTransform& rect, const UiRect* clip);
    UiBehaviour* HitNode(RectTransform& rect, glm::vec2 p, const UiRect* clip);
    void HandlePointer();
    void BeginPress(glm::vec2 p);
    void EndPress(glm::vec2 p, bool mayClick);

    // Held so the shared font and white texture live as long as this world's UI.
    std::shared_ptr<Font> font_;
    TexturePtr white_;
    std::vector<Canvas*> canvases_;
    bool canvasesDirty_ = false;
    RenderSystem* render_ = nullptr;  // lives as long as the world, like this system
    UiDrawList drawList_;

    ObjectRef<Button> pressed_;
    ObjectRef<ScrollView> dragSource_;
    bool pressActive_ = false;
    bool dragging_ = false;
    glm::vec2 pressStart_{0.0f};
    glm::vec2 lastPointer_{0.0f};
};

}  // namespace hr
