/*
 * Converts between window pixels and canvas units, and keeps a canvas's root rectangle matched to
 * the window. The static conversions rest on ScaleFor, fed with the current world's screen size or
 * with sizes the caller passes. For an instance, Awake connects the UiSystem and lays out the
 * root, OnEnable and OnDisable add and remove the canvas there, and Refresh has to run again
 * whenever the screen size changes.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace hr {

// The smaller ratio wins, so the whole reference area fits: a 1440 x 1280 window gives min(2, 1) =
// 1, and SizeFor then yields 1440 x 1280 units. Sizes below 1 count as 1, which keeps the scale
// above zero for the divisions by it.
float Canvas::ScaleFor(int screenWidth, int screenHeight) {
    const float w = static_cast<float>(std::max(1, screenWidth));
    const float h = static_cast<float>(std::max(1, screenHeight));
    return std::min(w / REFERENCE_WIDTH, h / REFERENCE_HEIGHT);
}

glm::vec2 Canvas::SizeFor(int screenWidth, int screenHeight) {
    const float scale = ScaleFor(screenWidth, screenHeight);
    return glm::vec2(static_cast<float>(std::max(1, screenWidth)),
                     static_cast<float>(std::max(1, screenHeight))) /
           scale;
}

namespace {
glm::ivec2 CurrentScreen() {
    const World* world = World::Current();
    // Headless code without a world sees the reference area at its own size.
    return world != nullptr ? glm::ivec2(world->ScreenWidth(), world->ScreenHeight())
                            : glm::ivec2(720, 1280);
}
}  // namespace

float Canvas::Scale() {
    const glm::ivec2 s = CurrentScreen();
    return ScaleFor(s.x, s.y);
}
glm::vec2 Canvas::Size() {
    const glm::ivec2 s = CurrentScreen();
    return SizeFor(s.x, s.y);
}
float Canvas::Width() {
    return Size().x;
}
float Canvas::Height() {
    return Size().y;
}
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPixels) {
    return screenPixels / Scale();
}
glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasUnits) {
    return canvasUnits * Scale();
}

void Canvas::SetSortOrder(int order) {
    if (order == sortOrder_) {
        return;
    }
    sortOrder_ = order;
    if (UiSystem* ui = gameObject().world().GetSystem<UiSystem>()) {
        ui->CanvasOrderChanged();
    }
}

void Canvas::Awake() {
    UiBehaviour::Awake();
    // A zero pivot puts the rectangle's bottom-left corner at the object's position, which Refresh
    // holds at the origin.
    rectTransform().SetPivot(glm::vec2(0.0f));
    rectTransform().SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    gameObject().world().GetOrAddSystem<UiSystem>().Connect(gameObject().world());
    Refresh(gameObject().world());
}

void Canvas::OnEnable() {
    gameObject().world().GetOrAddSystem<UiSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // GetSystem rather than GetOrAddSystem, so that leaving does not create a system just to be
    // removed from it.
    if (UiSystem* ui = gameObject().world().GetSystem<UiSystem>()) {
        ui->RemoveCanvas(*this);
    }
}

void Canvas::OnDestroy() {
    OnDisable();
    UiBehaviour::OnDestroy();
}

void Canvas::Refresh(const World& world) {
    RectTransform& rt = rectTransform();
    const glm::vec2 size = SizeFor(world.ScreenWidth(), world.ScreenHeight());
    if (rt.SizeDelta() != size) {
        rt.SetSizeDelta(size);
    }
    Transform& t = transform();
    if (t.Position() != glm::vec3(0.0f)) {
        t.SetPosition(glm::vec3(0.0f));
    }
    rt.LayoutRoot();
}

}  // namespace hr
