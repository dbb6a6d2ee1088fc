#include "game/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"

namespace hr {

namespace {

// Buttons whose centres are this close in height share a row of the reading order.
constexpr float ROW_TOLERANCE = 30.0f;
// A button off to the side of a step counts this much more than one straight ahead.
constexpr float SIDEWAYS_WEIGHT = 2.0f;

// Runs after the UI's hit test and the play-area gate, before any Update: a focused button
// takes Enter, Space or A before the screens or the engines see them.
class FocusSystem final : public WorldSystem {
public:
    int Order() const override { return UiSystem::ORDER + 2; }
    void PreUpdate(World& /*world*/) override {
        if (FocusNavigator* navigator = focus.Get()) {
            navigator->Step();
        }
    }
    ObjectRef<FocusNavigator> focus;
    // The player steers with keys or a gamepad; kept with the world, so a new scene's
    // screens show the ring as the last one's did.
    bool steering = false;
};

UiRect RectOf(const Button& button) {
    const RectTransform* rect = button.gameObject().GetComponent<RectTransform>();
    return rect != nullptr ? rect->LaidOutWorldRect() : UiRect{};
}

void Collect(Transform& node, std::vector<Button*>& out) {
    for (Transform* child : node.Children()) {
        GameObject& go = child->gameObject();
        if (!go.ActiveSelf() || go.IsDestroyed()) {
            continue;
        }
        if (Button* button = go.GetComponent<Button>()) {
            out.push_back(button);
        }
        Collect(*child, out);
    }
}

// The scrolling list `button` is in, or null.
ScrollView* ListOf(const Button& button) {
    for (const Transform* t = button.transform().Parent(); t != nullptr; t = t->Parent()) {
        if (ScrollView* view = t->gameObject().GetComponent<ScrollView>();
            view != nullptr && view->Enabled()) {
            return view;
        }
    }
    return nullptr;
}

UiRect WindowOf(const ScrollView& view) {
    const RectTransform* rect = view.gameObject().GetComponent<RectTransform>();
    return rect != nullptr ? rect->LaidOutWorldRect() : UiRect{};
}

// Whether a click at `point` lands in `view` (on it or on something inside it).
bool LandsIn(UiBehaviour* hit, const ScrollView& view) {
    for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr;
         t = t->Parent()) {
        if (t == &view.transform()) {
            return true;
        }
    }
    return false;
}

// The keys' buttons of the dialog `button` is in, or null.
const DialogButtons* DialogOf(const Button& button) {
    for (const Transform* t = &button.transform(); t != nullptr; t = t->Parent()) {
        if (const DialogButtons* keys = t->gameObject().GetComponent<DialogButtons>()) {
            return keys;
        }
    }
    return nullptr;
}

bool Contains(const std::vector<Button*>& buttons, const Button* button) {
    return button != nullptr && std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

}  // namespace

void FocusNavigator::Awake() {
    gameObject().world().GetOrAddSystem<FocusSystem>().focus = this;
}

bool FocusNavigator::Steering() const {
    const FocusSystem* system = gameObject().world().GetSystem<FocusSystem>();
    return system != nullptr && system->steering;
}

void FocusNavigator::SetSteering(bool steering) {
    gameObject().world().GetOrAddSystem<FocusSystem>().steering = steering;
}

bool FocusNavigator::KeysSteer(World& world) {
    const FocusSystem* system = world.GetSystem<FocusSystem>();
    return system != nullptr && system->steering;
}

void FocusNavigator::SetKeysSteer(World& world, bool steering) {
    world.GetOrAddSystem<FocusSystem>().steering = steering;
}

FocusNavigator* FocusNavigator::Current() {
    World* world = World::Current();
    FocusSystem* system = world != nullptr ? world->GetSystem<FocusSystem>() : nullptr;
    return system != nullptr ? system->focus.Get() : nullptr;
}

Button* FocusNavigator::Focused() const {
    return focused_.Get();
}

void FocusNavigator::SetFocus(Button* button) {
    focused_ = button;
}

bool FocusNavigator::Reachable(Button& button, UiSystem& ui) {
    if (!button.gameObject().ActiveInHierarchy() || !button.Enabled() || !button.Interactable() ||
        !ScreenPanel::Acts(button.gameObject())) {
        return false;
    }
    const UiRect screen{{0.0f, 0.0f}, Canvas::Size()};
    const glm::vec2 centre = RectOf(button).Center();
    if (const ScrollView* view = ListOf(button)) {
        const UiRect window = WindowOf(*view);
        if (!window.Contains(centre)) {
            // Scrolled out of its list's window: reachable once scrolled to, while a click
            // could reach the list itself.
            const bool inColumn = centre.x >= window.min.x && centre.x <= window.Max().x;
            return inColumn && screen.Contains(window.Center()) &&
                   LandsIn(ui.HitTest(window.Center()), *view);
        }
    }
    // Where a click would go: on screen and not under anything else.
    return screen.Contains(centre) && UiSystem::ButtonFor(ui.HitTest(centre)) == &button;
}

std::vector<Button*> FocusNavigator::Candidates() const {
    std::vector<Button*> found;
    UiSystem* ui = gameObject().world().GetSystem<UiSystem>();
    if (ui == nullptr) {
        return found;
    }
    std::vector<Button*> all;
    for (Canvas* canvas : ui->Canvases()) {
        Collect(canvas->transform(), all);
    }
    for (Button* button : all) {
        if (Reachable(*button, *ui)) {
            found.push_back(button);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Button* a, const Button* b) {
        return RectOf(*a).Center().y > RectOf(*b).Center().y;
    });
    // Rows from the top, each read from the left.
    for (std::size_t row = 0; row < found.size();) {
        const float top = RectOf(*found[row]).Center().y;
        std::size_t end = row + 1;
        while (end < found.size() && top - RectOf(*found[end]).Center().y <= ROW_TOLERANCE) {
            ++end;
        }
        std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(row),
                         found.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Button* a, const Button* b) {
                             return RectOf(*a).Center().x < RectOf(*b).Center().x;
                         });
        row = end;
    }
    return found;
}

bool FocusNavigator::InPlayScreen(const Button& button) const {
    const GameObject* play = PlayScreen.Get();
    for (const Transform* t = &button.transform(); play != nullptr && t != nullptr;
         t = t->Parent()) {
        if (&t->gameObject() == play) {
            return true;
        }
    }
    return false;
}

Button* FocusNavigator::Initial(const std::vector<Button*>& candidates) const {
    // A dialog's default button comes first: it is what Enter would press anyway.
    for (const Button* button : candidates) {
        if (const DialogButtons* keys = DialogOf(*button)) {
            if (Button* first = keys->DefaultButton.Get(); Contains(candidates, first)) {
                return first;
            }
        }
    }
    return candidates.empty() ? nullptr : candidates.front();
}

Button* FocusNavigator::Towards(const std::vector<Button*>& candidates, FocusStep step) const {
    Button* from = focused_.Get();
    const auto at = std::find(candidates.begin(), candidates.end(), from);
    if (step == FocusStep::Next || step == FocusStep::Previous) {
        // Tab goes round the screen and comes back to the start.
        const auto n = static_cast<std::ptrdiff_t>(candidates.size());
        const std::ptrdiff_t i = at - candidates.begin();
        return candidates[static_cast<std::size_t>((i + (step == FocusStep::Next ? 1 : n - 1)) %
                                                   n)];
    }
    glm::vec2 ahead{0.0f};
    switch (step) {
        case FocusStep::Up:
            ahead = {0.0f, 1.0f};
            break;
        case FocusStep::Down:
            ahead = {0.0f, -1.0f};
            break;
        case FocusStep::Left:
            ahead = {-1.0f, 0.0f};
            break;
        default:
            ahead = {1.0f, 0.0f};
            break;
    }
    const glm::vec2 origin = RectOf(*from).Center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* button : candidates) {
        if (button == from) {
            continue;
        }
        const glm::vec2 d = RectOf(*button).Center() - origin;
        const float along = glm::dot(d, ahead);
        const float sideways = std::abs(d.x * ahead.y - d.y * ahead.x);
        // Only what lies ahead, within a wide cone; the nearest in line wins.
        if (along <= 1.0f || sideways > along * 3.0f) {
            continue;
        }
        const float score = along + sideways * SIDEWAYS_WEIGHT;
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    return best;
}

void FocusNavigator::Step() {
    if (Input::RawPointerPressed() && !Input::PointerFromKeyboard()) {
        // The player took the mouse (or a finger): the ring goes until a key steers again.
        SetSteering(false);
        focused_.Reset();
        return;
    }
    const FocusStep step = Input::FocusStepThisFrame();
    const bool confirm = Input::ConfirmPressed();
    if (!Steering() && step == FocusStep::None) {
        return;
    }
    UiSystem* ui = gameObject().world().GetSystem<UiSystem>();
    if (Button* current = focused_.Get(); step == FocusStep::None && current != nullptr &&
                                          ui != nullptr && Reachable(*current, *ui)) {
        // The focus stays: only a press to make, no need to look over the whole screen.
        Confirm(confirm);
        return;
    }
    const std::vector<Button*> candidates = Candidates();
    const Button* before = focused_.Get();
    if (!Contains(candidates, focused_.Get())) {
        // Its screen changed or is changing: the focus comes back when the new one settles.
        focused_.Reset();
    }
    if (step != FocusStep::None) {
        SetSteering(true);
        if (focused_.Get() == nullptr) {
            focused_ = Initial(candidates);
        } else if (Button* next = Towards(candidates, step)) {
            focused_ = next;
        }
    } else if (focused_.Get() == nullptr) {
        // In play Space and A drop floors; the focus waits there for a step of the player's.
        if (Button* first = Initial(candidates); first != nullptr && !InPlayScreen(*first)) {
            focused_ = first;
        }
    }
    if (focused_.Get() != before) {
        Reveal();
    }
    Confirm(confirm);
}

void FocusNavigator::Confirm(bool confirm) {
    if (!confirm || focused_.Get() == nullptr) {
        return;
    }
    Input::MarkConfirmTaken();
    if (Input::RawPointerPressed()) {
        Input::MarkPressTaken();  // the keyboard's tap is not the play area's
    }
    DialogButtons::Press(focused_);
}

void FocusNavigator::Reveal() {
    const Button* focused = focused_.Get();
    ScrollView* view = focused != nullptr ? ListOf(*focused) : nullptr;
    if (view == nullptr) {
        return;
    }
    const UiRect window = WindowOf(*view);
    const UiRect r = RectOf(*focused);
    // Scrolling down moves the content up; the ring's margin shows too.
    if (r.min.y - RING_MARGIN < window.min.y) {
        view->ScrollBy(window.min.y - r.min.y + RING_MARGIN);
    } else if (r.Max().y + RING_MARGIN > window.Max().y) {
        view->ScrollBy(window.Max().y - r.Max().y - RING_MARGIN);
    }
}

Image* FocusNavigator::Ring() {
    if (Image* ring = ring_.Get()) {
        return ring;
    }
    GameObject& go = gameObject().world().CreateObject("Focus Ring", &transform());
    RectTransform& rect = RectTransform::Ensure(go);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    Image& image = go.AddComponent<Image>();
    image.SetRaycastTarget(false);
    ring_ = &image;
    return &image;
}

void FocusNavigator::LateUpdate() {
    Button* focused = focused_.Get();
    const bool show = Steering() && focused != nullptr && focused->gameObject().ActiveInHierarchy();
    Image* ring = Ring();
    ring->gameObject().SetActive(show);
    if (!show) {
        return;
    }
    const RectTransform* target = focused->gameObject().GetComponent<RectTransform>();
    if (target == nullptr) {
        return;
    }
    // Where the button is now, after this frame's motions.
    const UiRect r = target->WorldRect();
    const Image* face = focused->gameObject().GetComponent<Image>();
    const bool round = face != nullptr && !face->Sliced() && std::abs(r.size.x - r.size.y) < 2.0f;
    const SpritePtr& sprite = round ? RoundRingSprite : RingSprite;
    if (ring->GetSprite() != sprite) {
        ring->SetSprite(sprite);
        ring->SetSliced(!round);
    }
    RectTransform& rect = *ring->gameObject().GetComponent<RectTransform>();
    rect.SetSize(r.size + glm::vec2(2.0f * RING_MARGIN));
    rect.SetAnchoredPosition(r.Center());
    // A gentle pulse draws the eye without hiding the caption.
    glm::vec4 color = RingColor;
    color.a *= 0.85f + 0.15f * static_cast<float>(std::sin(Time::Elapsed() * 5.0));
    ring->SetColor(color);
}

}  // namespace hr
