#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace hr::test {
namespace {

// Stands for the play area: counts the taps the game would see.
class TapProbe final : public ComponentOf<TapProbe> {
public:
    void Update() override {
        if (Input::PointerPressedThisFrame()) {
            ++taps;
        }
    }
    int taps = 0;
};

class ButtonTest : public ::testing::Test {
protected:
    // A panel with a button on it, both centred on the canvas.
    ButtonTest() {
        panel = &w.Make("Panel", {0.0f, 0.0f}, {600.0f, 800.0f});
        backdrop = &panel->AddComponent<Image>();
        backdrop->SetRaycastTarget(true);
        GameObject& go = w.Make("Play", {0.0f, -100.0f}, {300.0f, 120.0f}, &panel->transform());
        image = &go.AddComponent<Image>();
        button = &go.AddComponent<Button>();
        subs.push_back(button->OnPointerDown.Subscribe(rec.Hook("down")));
        subs.push_back(button->OnPointerUp.Subscribe(rec.Hook("up")));
        subs.push_back(button->OnClick.Subscribe(rec.Hook("click")));
        probe = &w.world().CreateObject("PlayArea").AddComponent<TapProbe>();
        w.Step();
    }

    UiWorld w;
    GameObject* panel = nullptr;
    Image* backdrop = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    TapProbe* probe = nullptr;
    Recorder rec;
    std::vector<Subscription> subs;
    const glm::vec2 onButton{360.0f, 540.0f};
    const glm::vec2 onPanel{360.0f, 900.0f};
    const glm::vec2 outside{30.0f, 30.0f};
};

TEST_F(ButtonTest, AClickIsAPressAndAReleaseOverTheSameButton) {
    w.input().Press(w.Pixels(onButton));
    w.Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->PressedTint());
    w.input().Release(w.Pixels(onButton + glm::vec2(100.0f, 0.0f)));  // still on it
    w.Step();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(image->Tint(), glm::vec4(1.0f));

    // Released elsewhere: up, but no click.
    rec.calls.clear();
    w.input().Press(w.Pixels(onButton));
    w.Step();
    w.input().Release(w.Pixels(onPanel));
    w.Step();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, APressOnTheUiDoesNotReachThePlayArea) {
    w.TapAt(onButton);
    w.Step(2);
    EXPECT_EQ(probe->taps, 0);
    w.TapAt(onPanel);  // the backdrop blocks
    w.Step(2);
    EXPECT_EQ(probe->taps, 0);
    w.TapAt(outside);  // beside the panel: the game sees it
    w.Step(2);
    EXPECT_EQ(probe->taps, 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"down", "up", "click"}));

    // Space and Enter taps are the play area's even over a button.
    InputState& state = w.world().GetSystem<InputSystem>()->state;
    state.pointerDown = true;
    state.pointerHeld = true;
    state.pointerPosition = w.Pixels(onButton);
    state.pointerFromKeyboard = true;
    w.ui().PreUpdate(w.world());
    EXPECT_FALSE(Input::PressTaken());
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, InactivePanelsAndDisabledButtonsTakeNothing) {
    // Another button lies over the first, then goes away in different ways.
    GameObject& cover = w.Make("Cover", {0.0f, -100.0f}, {300.0f, 120.0f}, &panel->transform());
    Button& top = cover.AddComponent<Button>();
    Recorder topRec;
    subs.push_back(top.OnClick.Subscribe(topRec.Hook("top")));
    w.Layout();
    EXPECT_EQ(w.ui().HitTest(onButton), &top);  // later sibling on top

    top.SetInteractable(false);
    EXPECT_EQ(w.ui().HitTest(onButton), button);
    w.TapAt(onButton);
    w.Step(2);
    EXPECT_TRUE(topRec.calls.empty());
    EXPECT_EQ(rec.calls.back(), "click");

    top.SetInteractable(true);
    cover.SetActive(false);
    EXPECT_EQ(w.ui().HitTest(onButton), button);
    top.SetEnabled(false);
    cover.SetActive(true);
    EXPECT_EQ(w.ui().HitTest(onButton), button);

    // A whole panel hidden: nothing of it takes presses, and the play area gets them.
    panel->SetActive(false);
    EXPECT_EQ(w.ui().HitTest(onButton), nullptr);
    w.TapAt(onButton);
    w.Step(2);
    EXPECT_EQ(probe->taps, 1);

    // A disabled button over the play area lets the press through.
    panel->SetActive(true);
    backdrop->SetRaycastTarget(false);
    button->SetInteractable(false);
    EXPECT_EQ(image->Tint(), button->DisabledTint());
    w.TapAt(onButton);
    w.Step(2);
    EXPECT_EQ(probe->taps, 2);
}

TEST_F(ButtonTest, ALabelOnAButtonPressesTheButton) {
    GameObject& text = w.Make("Caption", {0.0f, 0.0f}, {300.0f, 120.0f}, &button->transform());
    Label& caption = text.AddComponent<Label>();
    caption.SetText("PLAY");
    caption.SetRaycastTarget(true);
    w.Layout();
    EXPECT_EQ(w.ui().HitTest(onButton), &caption);
    EXPECT_EQ(UiSystem::ButtonFor(&caption), button);
    w.TapAt(onButton);
    w.Step(2);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"down", "up", "click"}));
    // The button's tint went to its own image, not to the caption.
    EXPECT_EQ(caption.Tint(), glm::vec4(1.0f));
}

TEST_F(ButtonTest, HidingAButtonMidPressSendsNoClick) {
    w.input().Press(w.Pixels(onButton));
    w.Step();
    button->gameObject().SetActive(false);
    w.input().Release(w.Pixels(onButton));
    w.Step();
    button->gameObject().SetActive(true);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->Tint(), glm::vec4(1.0f));

    // A handler may destroy the button it was called from.
    rec.calls.clear();
    subs.push_back(button->OnClick.Subscribe([this] { Destroy(button->gameObject()); }));
    w.TapAt(onButton);
    w.Step(3);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(w.ui().HitTest(onButton), backdrop);
}

}  // namespace
}  // namespace hr::test
