#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace hr {
namespace {

bool Intersect(const UiRect& a, const UiRect& b, UiRect& out) {
    const glm::vec2 lo = glm::max(a.min, b.min);
    const glm::vec2 hi = glm::min(a.Max(), b.Max());
    out = {lo, glm::max(hi - lo, glm::vec2(0.0f))};
    return hi.x > lo.x && hi.y > lo.y;
}

// The child's RectTransform when it takes part in its parent's canvas.
RectTransform* UiChild(Transform* child) {
    GameObject& go = child->gameObject();
    if (!go.ActiveSelf() || go.IsDestroyed()) {
        return nullptr;
    }
    RectTransform* rt = go.GetComponent<RectTransform>();
    // A canvas inside a canvas is the root of its own UI, drawn on its own.
    return rt != nullptr && !rt->HasCanvas() ? rt : nullptr;
}

ScrollView* ScrollOf(const RectTransform& rt) {
    for (UiBehaviour* b : rt.Behaviours()) {
        if (ScrollView* sv = b->AsScrollView(); sv != nullptr && b->Enabled()) {
            return sv;
        }
    }
    return nullptr;
}

// The scroll view a press on `hit` may turn into a drag of: its own or the nearest above.
ScrollView* ScrollViewAbove(UiBehaviour* hit) {
    for (Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr;
         t = t->Parent()) {
        if (RectTransform* rt = t->gameObject().GetComponent<RectTransform>()) {
            if (ScrollView* sv = ScrollOf(*rt)) {
                return sv;
            }
        }
    }
    return nullptr;
}

}  // namespace

UiSystem::UiSystem() : font_(Font::Default()), white_(Graphic::WhiteTexture()) {
    // The font is looked up here, at start, so a missing package is reported at once.
}

UiSystem::~UiSystem() = default;

void UiSystem::Connect(World& world) {
    if (render_ != nullptr) {
        return;
    }
    // Both systems live as long as the world, so the list outlives every call.
    render_ = &world.GetOrAddSystem<RenderSystem>();
    render_->SetUiSource([this] { return &drawList_; });
}

void UiSystem::AddCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
        canvasesDirty_ = true;
    }
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

const std::vector<Canvas*>& UiSystem::Canvases() {
    if (canvasesDirty_) {
        // Stable: creation order among equal sort orders.
        std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
            return a->SortOrder() < b->SortOrder();
        });
        canvasesDirty_ = false;
    }
    return canvases_;
}

// ---------------------------------------------------------------- layout

void UiSystem::Layout(World& world) {
    for (Canvas* canvas : Canvases()) {
        canvas->Refresh(world);
        LayoutChildren(canvas->rectTransform());
    }
}

void UiSystem::LayoutChildren(RectTransform& rect) {
    for (UiBehaviour* b : rect.Behaviours()) {
        if (b->Enabled()) {
            b->OnLayout(rect);
        }
    }
    const glm::vec2 size = rect.LaidOutSize();
    const glm::vec2 pivot = rect.Pivot();
    for (Transform* child : rect.transform().Children()) {
        if (RectTransform* crt = UiChild(child)) {
            crt->LayoutFrom(size, pivot);
            LayoutChildren(*crt);
        }
    }
}

// ---------------------------------------------------------------- drawing

const UiDrawList& UiSystem::BuildDrawList(World& world) {
    Layout(world);
    drawList_.Clear();
    const float scale = Canvas::ScaleFor(world.ScreenWidth(), world.ScreenHeight());
    drawList_.canvasSize = Canvas::SizeFor(world.ScreenWidth(), world.ScreenHeight());
    drawList_.canvasToScreen = glm::vec3(scale, 0.0f, 0.0f);
    for (Canvas* canvas : Canvases()) {
        DrawNode(canvas->rectTransform(), nullptr);
    }
    return drawList_;
}

void UiSystem::DrawNode(RectTransform& rect, const UiRect* clip) {
    for (UiBehaviour* b : rect.Behaviours()) {
        if (Graphic* g = b->AsGraphic(); g != nullptr && b->Enabled()) {
            g->AppendTo(drawList_, clip);
        }
    }
    UiRect mask;
    const UiRect* childClip = clip;
    if (ScrollOf(rect) != nullptr) {
        mask = rect.LaidOutWorldRect();
        if (clip != nullptr && !Intersect(mask, *clip, mask)) {
            return;  // nothing of the children can show
        }
        childClip = &mask;
    }
    for (Transform* child : rect.transform().Children()) {
        if (RectTransform* crt = UiChild(child)) {
            DrawNode(*crt, childClip);
        }
    }
}

void UiSystem::Render(World& world) {
    if (render_ != nullptr && render_->HasWindow()) {
        BuildDrawList(world);
    } else {
        Layout(world);  // rects stay current after every frame, drawn or not
    }
}

// ---------------------------------------------------------------- presses

UiBehaviour* UiSystem::HitTest(glm::vec2 canvasPoint) {
    const std::vector<Canvas*>& canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (UiBehaviour* hit = HitNode((*it)->rectTransform(), canvasPoint, nullptr)) {
            return hit;
        }
    }
    return nullptr;
}

UiBehaviour* UiSystem::HitNode(RectTransform& rect, glm::vec2 p, const UiRect* clip) {
    const bool inClip = clip == nullptr || clip->Contains(p);
    UiRect mask;
    const UiRect* childClip = clip;
    bool childrenVisible = inClip;
    if (ScrollOf(rect) != nullptr) {
        mask = rect.LaidOutWorldRect();
        childrenVisible = inClip && mask.Contains(p);
        childClip = &mask;
    }
    if (childrenVisible) {
        // Topmost first: later children, and their children, lie over earlier ones.
        const std::vector<Transform*>& children = rect.transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (RectTransform* crt = UiChild(*it)) {
                if (UiBehaviour* hit = HitNode(*crt, p, childClip)) {
                    return hit;
                }
            }
        }
    }
    if (!inClip || !rect.ContainsCanvasPoint(p)) {
        return nullptr;
    }
    // On one object a button wins over a scroll view, which wins over a graphic.
    UiBehaviour* best = nullptr;
    int bestRank = 0;
    for (UiBehaviour* b : rect.Behaviours()) {
        if (!b->Enabled() || !b->TakesPress()) {
            continue;
        }
        const int rank = b->AsButton() ? 3 : b->AsScrollView() ? 2 : 1;
        if (rank > bestRank) {
            best = b;
            bestRank = rank;
        }
    }
    return best;
}

Button* UiSystem::ButtonFor(UiBehaviour* hit) {
    if (hit == nullptr) {
        return nullptr;
    }
    if (Button* b = hit->AsButton()) {
        return b;
    }
    if (hit->AsGraphic() == nullptr) {
        return nullptr;  // a scroll view's own background is no button
    }
    // A picture or text on (or inside) a button presses that button.
    for (Transform* t = &hit->transform(); t != nullptr; t = t->Parent()) {
        RectTransform* rt = t->gameObject().GetComponent<RectTransform>();
        if (rt == nullptr) {
            continue;
        }
        for (UiBehaviour* b : rt->Behaviours()) {
            if (Button* button = b->AsButton(); button != nullptr && b->Enabled()) {
                if (button->Interactable()) {
                    return button;
                }
            }
        }
        if (ScrollOf(*rt) != nullptr) {
            return nullptr;
        }
    }
    return nullptr;
}

Button* UiSystem::PressedButton() const {
    return pressed_.Get();
}

void UiSystem::PreUpdate(World& world) {
    Layout(world);
    HandlePointer();
}

void UiSystem::BeginPress(glm::vec2 p) {
    UiBehaviour* hit = HitTest(p);
    if (hit == nullptr) {
        return;  // a tap on the play area
    }
    Input::MarkPressTaken();
    pressActive_ = true;
    dragging_ = false;
    pressStart_ = p;
    lastPointer_ = p;
    dragSource_ = ScrollViewAbove(hit);
    if (Button* button = ButtonFor(hit)) {
        pressed_ = button;
        button->BeginPress();
    }
}

void UiSystem::EndPress(glm::vec2 p, bool mayClick) {
    pressActive_ = false;
    if (ScrollView* sv = dragSource_.Get()) {
        sv->SetDragging(false);
    }
    dragSource_.Reset();
    dragging_ = false;
    Button* button = pressed_.Get();
    pressed_.Reset();
    if (button != nullptr) {
        button->EndPress(mayClick && ButtonFor(HitTest(p)) == button);
    }
}

void UiSystem::HandlePointer() {
    const InputState& in = Input::State();
    const float scale = Canvas::Scale();
    const glm::vec2 p = in.pointerPosition / scale;

    // A press already held: follow the pointer (a scroll view may take it over as a drag).
    if (pressActive_ && !in.pointerDown) {
        ScrollView* sv = dragSource_.Get();
        if (!dragging_ && sv != nullptr &&
            glm::length(p - pressStart_) > ScrollView::DRAG_THRESHOLD) {
            dragging_ = true;
            sv->SetDragging(true);
            if (Button* button = pressed_.Get()) {
                button->CancelPress();
            }
            pressed_.Reset();
            // The drag starts where the press did, so no movement is lost to the threshold.
            lastPointer_ = pressStart_;
        }
        if (dragging_ && sv != nullptr) {
            // Content follows the finger: moving up scrolls further down the list.
            sv->ScrollBy(p.y - lastPointer_.y);
        }
        lastPointer_ = p;
        if (in.pointerUp) {
            EndPress(p, true);
        }
    }

    if (in.pointerDown && !in.pointerFromKeyboard) {
        if (pressActive_) {
            EndPress(lastPointer_, false);  // its release was missed
        }
        BeginPress(p);
        if (pressActive_ && in.pointerUp && !in.pointerHeld) {
            EndPress(p, true);  // down and up within one frame
        }
    }

    if (in.scroll != 0.0f) {
        if (ScrollView* sv = ScrollViewAbove(HitTest(p))) {
            // Wheel away from the player scrolls back towards the top.
            sv->ScrollBy(-in.scroll * sv->WheelStep());
        }
    }
}

}  // namespace hr
