// The focus of keyboard and gamepad players over the screens: its order, the dialogs that own
// it, presses that go the way of a click, and play, where Space and A keep dropping floors.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/ui/focus_navigator.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

FocusNavigator& Focus() {
    FocusNavigator* focus = FocusNavigator::Current();
    EXPECT_NE(focus, nullptr);
    return *focus;
}

std::string FocusedName() {
    const Button* b = Focus().Focused();
    return b != nullptr ? b->gameObject().Name() : "(none)";
}

// One step of the focus, taken on the next frame.
std::string Step(ScreensWorld& w, FocusStep step) {
    w.input().Focus(step);
    w.Step();
    return FocusedName();
}

void Press(ScreensWorld& w, Key key) {
    w.input().PressKey(key);
    w.Step(2);
}

bool RingShown() {
    const GameObject* ring = GameObject::Find("Focus Ring");
    return ring != nullptr && ring->ActiveInHierarchy();
}

// The names of the buttons the focus may go to now, in its order.
std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const Button* b : Focus().Candidates()) {
        names.push_back(b->gameObject().Name());
    }
    return names;
}

std::string First() {
    const std::vector<std::string> order = Order();
    return order.empty() ? "(none)" : order.front();
}

// Tabs until `name` has the focus; false when a round of the screen never finds it.
bool TabTo(ScreensWorld& w, const std::string& name) {
    for (int i = 0; i < 30 && FocusedName() != name; ++i) {
        Step(w, FocusStep::Next);
    }
    return FocusedName() == name;
}

TEST(FocusTest, TabReadsTheHomeScreenInOrderAndArrowsGoTowardsTheirSide) {
    ScreensWorld w;
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_FALSE(RingShown()) << "no ring before a key steers";

    // Rows from the top, left first: the mode buttons two by two, then the round ones.
    const std::vector<std::string> order = Order();
    const auto at = [&](const char* name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    const std::vector<const char*> reading = {
        "CLASSIC Mode", "FLIP Mode Locked", "PRO Mode Locked", "TIMER Mode Locked",
        "Shop",         "Leaderboard",      "Achievements",    "Free Coins"};
    for (std::size_t i = 0; i < reading.size(); ++i) {
        ASSERT_LT(at(reading[i]), static_cast<std::ptrdiff_t>(order.size())) << reading[i];
        if (i > 0) {
            EXPECT_LT(at(reading[i - 1]), at(reading[i])) << reading[i];
        }
    }
    // The first step focuses the first button; Tab then goes through them all, and round.
    std::vector<std::string> seen = {Step(w, FocusStep::Next)};
    for (std::size_t i = 1; i < order.size(); ++i) {
        seen.push_back(Step(w, FocusStep::Next));
    }
    EXPECT_EQ(seen, order);
    w.Step();
    EXPECT_TRUE(RingShown());
    EXPECT_EQ(Step(w, FocusStep::Next), order.front());
    EXPECT_EQ(Step(w, FocusStep::Previous), order.back());

    ASSERT_TRUE(TabTo(w, "CLASSIC Mode"));
    const struct {
        FocusStep step;
        const char* to;
    } path[] = {{FocusStep::Right, "FLIP Mode Locked"}, {FocusStep::Down, "TIMER Mode Locked"},
                {FocusStep::Left, "PRO Mode Locked"},   {FocusStep::Up, "CLASSIC Mode"},
                {FocusStep::Left, "CLASSIC Mode"},      {FocusStep::Down, "PRO Mode Locked"}};
    for (const auto& p : path) {
        EXPECT_EQ(Step(w, p.step), p.to) << "stepping " << static_cast<int>(p.step);
    }
    const std::string below = Step(w, FocusStep::Down);
    EXPECT_TRUE(below == "Shop" || below == "Leaderboard") << below << " is not under PRO";

    // A new scene (back from a run) keeps the ring of a player on the keys.
    w.ui().OpenScene(0);
    w.WaitForReload();
    ASSERT_TRUE(w.StepUntil([] { return FocusedName() != "(none)"; }, 300));
    EXPECT_EQ(FocusedName(), First());
    w.Step();
    EXPECT_TRUE(RingShown());
}

TEST(FocusTest, ADialogOwnsTheFocusFromItsDefaultButton) {
    ScreensWorld w;
    UIController& ui = w.ui();
    Step(w, FocusStep::Down);
    w.input().Back();
    w.Step(3);
    ASSERT_TRUE(Shown(ui.PopUpDialogRoot));
    EXPECT_EQ(FocusedName(), "(none)") << "nothing while the card pops in";
    w.StepSeconds(0.6);
    EXPECT_EQ(FocusedName(), "Quit Dialog Close") << "what Enter would press: the safe one";
    // Round the dialog only: the home screen under its backdrop is out of reach.
    EXPECT_EQ(Step(w, FocusStep::Next), "Quit Dialog Confirm");
    EXPECT_EQ(Step(w, FocusStep::Next), "Quit Dialog Close");
    EXPECT_EQ(Step(w, FocusStep::Right), "Quit Dialog Confirm");
    EXPECT_EQ(Step(w, FocusStep::Down), "Quit Dialog Confirm");
    EXPECT_EQ(Step(w, FocusStep::Left), "Quit Dialog Close");

    Press(w, Key::Enter);
    EXPECT_FALSE(w.world().QuitRequested());
    ASSERT_TRUE(w.StepUntil([&] { return !Shown(ui.PopUpDialogRoot); }, 120));
    w.StepSeconds(0.1);
    EXPECT_EQ(FocusedName(), First()) << "the home screen takes the focus back";

    // A player on the mouse gets no ring on a dialog; Enter still presses its default.
    w.Tap({5.0f, 300.0f});
    w.Step(2);
    ui.ShowDialog(DialogId::Quit);
    w.StepSeconds(0.6);
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_FALSE(RingShown());
    Press(w, Key::Enter);
    EXPECT_FALSE(w.world().QuitRequested()) << "its default is CANCEL";
    EXPECT_TRUE(w.StepUntil([&] { return !Shown(ui.PopUpDialogRoot); }, 120));

    // Steered onto QUIT on purpose (the first step shows the ring on CANCEL), Enter quits.
    ui.ShowDialog(DialogId::Quit);
    w.StepSeconds(0.6);
    EXPECT_EQ(Step(w, FocusStep::Right), "Quit Dialog Close");
    EXPECT_EQ(Step(w, FocusStep::Right), "Quit Dialog Confirm");
    Press(w, Key::Enter);
    EXPECT_TRUE(w.world().QuitRequested());
}

// Enter, Space and A press the focused button through its click, once; the next screen then
// takes the focus.
TEST(FocusTest, ConfirmPressesTheFocusedButtonOnce) {
    ScreensWorld w;
    UIController& ui = w.ui();
    GameObject* shop = GameObject::Find("Shop");
    ASSERT_NE(shop, nullptr);
    int clicks = 0;
    const Subscription counting =
        shop->GetComponent<Button>()->OnClick.Subscribe([&] { ++clicks; });
    for (Key key : {Key::Enter, Key::Space, Key::PadA}) {
        SCOPED_TRACE(static_cast<int>(key));
        ASSERT_TRUE(TabTo(w, "Shop"));
        clicks = 0;
        w.input().PressKey(key);
        w.Step(2);
        EXPECT_EQ(clicks, 1);
        ASSERT_TRUE(Shown(ui.SkinShop.SkinShopUIRoot));
        ASSERT_TRUE(w.StepUntil([&] { return FocusedName() != "Shop"; }, 120));
        EXPECT_EQ(FocusedName(), "Skin Shop Home") << "the shop's first button";
        EXPECT_EQ(clicks, 1);
        w.input().Back();
        w.Step(2);
        // Back on the home screen the focus starts again from the top.
        ASSERT_TRUE(w.StepUntil(
            [&] { return FocusedName() != "(none)" && FocusedName() == First(); }, 300));
        EXPECT_EQ(w.controller().CurrentState, GameState::Home);
    }
}

// The shop's list is longer than its window: an entry scrolled out of it still takes the
// focus, and the list scrolls to show it whole.
TEST(FocusTest, AListScrollsToTheFocusedEntry) {
    ScreensWorld w;
    w.Click("Shop");
    w.StepSeconds(1.0);
    const GameObject* window = GameObject::Find("Skin Shop Window");
    ASSERT_NE(window, nullptr);
    ScrollView& list = *window->GetComponent<ScrollView>();
    ASSERT_GT(list.MaxScroll(), 0.0f);
    EXPECT_EQ(Step(w, FocusStep::Next), "Skin Shop Home");
    EXPECT_EQ(Step(w, FocusStep::Previous).rfind("Item (", 0), 0u) << "round to the last entry";
    w.Step();
    EXPECT_FLOAT_EQ(list.ScrollOffset(), list.MaxScroll());
    const auto shows = [&] {
        const UiRect view = window->GetComponent<RectTransform>()->LaidOutWorldRect();
        const UiRect entry =
            Focus().Focused()->gameObject().GetComponent<RectTransform>()->LaidOutWorldRect();
        return entry.min.y >= view.min.y && entry.Max().y <= view.Max().y;
    };
    EXPECT_TRUE(shows());
    for (int i = 0; i < 40 && list.ScrollOffset() > 0.0f; ++i) {
        Step(w, FocusStep::Up);
    }
    w.Step();
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 0.0f) << "and back up to the top";
    EXPECT_TRUE(shows());
}

TEST(FocusTest, InPlaySpaceAndADropUntilThePlayerStepsTheFocus) {
    ScreensWorld w;
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    Step(w, FocusStep::Next);  // a player on the keys
    StackEngine& engine = w.StartRun(GameMode::Classic);
    w.StepSeconds(0.5);
    EXPECT_EQ(FocusedName(), "(none)") << "play takes no focus by itself";
    int score = 0;
    for (Key key : {Key::Space, Key::Enter, Key::PadA}) {
        PutAt(engine, engine.isMoveOnX ? engine.lastTilePosition.x : engine.lastTilePosition.z);
        Press(w, key);
        EXPECT_EQ(gc.CurrentScore(), ++score) << "key " << static_cast<int>(key) << " drops";
        w.StepSeconds(0.3);
    }

    EXPECT_EQ(Step(w, FocusStep::Next), "Pause Button");
    PutAt(engine, engine.isMoveOnX ? engine.lastTilePosition.x : engine.lastTilePosition.z);
    Press(w, Key::PadA);
    EXPECT_EQ(gc.CurrentScore(), score) << "the focused button took the press";
    EXPECT_EQ(gc.CurrentState, GameState::InPause);
    ASSERT_TRUE(w.StepUntil([&] { return FocusedName() != "(none)"; }, 120));
    EXPECT_EQ(FocusedName(), "Resume");
    Press(w, Key::Space);
    EXPECT_EQ(ui.CurrentScreen(), UIController::Screen::Pause) << "counting down to resume";
    ASSERT_TRUE(w.StepUntil([&] { return gc.CurrentState == GameState::InGame; }, 400));
    w.StepSeconds(0.2);
    EXPECT_EQ(FocusedName(), "(none)") << "back in play, Space drops again";

    // A failed drop ends play, but the display stays play's until the offer comes.
    engine.tileSpeed = 0.0f;
    PutAt(engine, 3.5f);
    Press(w, Key::Space);
    ASSERT_TRUE(w.StepUntil([&] { return FocusedName() != "(none)"; }, 600));
    EXPECT_EQ(FocusedName(), "Continue Button");
}

TEST(FocusTest, StartPausesAndResumesARun) {
    ScreensWorld w;
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    w.StartRun(GameMode::Classic);
    w.StepSeconds(0.5);
    Press(w, Key::PadStart);
    EXPECT_EQ(gc.CurrentState, GameState::InPause);
    w.StepSeconds(0.6);
    Press(w, Key::PadStart);
    ASSERT_TRUE(w.StepUntil([&] { return gc.CurrentState == GameState::InGame; }, 400));
    EXPECT_EQ(ui.CurrentScreen(), UIController::Screen::InGame);

    // Not on the home screen: there it has nothing to pause.
    ui.OpenScene(0);
    w.WaitForReload();
    w.StepSeconds(1.0);
    Press(w, Key::PadStart);
    w.StepSeconds(0.5);
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
}

TEST(FocusTest, APointerPressPutsTheRingAway) {
    ScreensWorld w;
    Step(w, FocusStep::Next);
    w.Step();
    ASSERT_TRUE(RingShown());
    w.Tap({5.0f, 300.0f});  // the sky beside the tower
    w.Step(2);
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_FALSE(Focus().Steering());
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(Step(w, FocusStep::Next), First()) << "a key brings it back";
}

}  // namespace
}  // namespace hr::test
