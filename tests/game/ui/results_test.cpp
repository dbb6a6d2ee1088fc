#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

using test::GameWorld;
using test::ScreensWorld;
using test::Shown;
using test::TextOf;

// Ends the current run the way the engines do once they have stored the score.
void EndRun(GameController& gc, int coins) {
    gc.CurrentState = GameState::EndGame;
    gc.CurrentCoins = coins;
    gc.StackFailed();
}

TEST(ResultTest, ThePayoutIsStoredAtOnceAndTheLabelsCountIt) {
    struct Case {
        int coins;
        std::string firstAdded;
        int end;
    };
    for (const Case& c : {Case{12, "  +12", 112}, Case{1, "  +1", 101}, Case{0, "  +0", 100}}) {
        SCOPED_TRACE(c.coins);
        ScreensWorld w;
        GameController& gc = w.controller();
        gc.SetMyCoins(100);
        w.StartRun(GameMode::Classic);
        EndRun(gc, c.coins);
        UIController& ui = w.ui();

        EXPECT_TRUE(Shown(ui.Result.ResultUIRoot));
        EXPECT_FALSE(Shown(ui.InGame.InGameUIRoot));
        EXPECT_EQ(gc.MyCoins(), c.end);
        EXPECT_EQ(GameServices::Instance()->GetUserCoins(), c.end) << "stored before any count";
        EXPECT_EQ(TextOf(ui.Result.ResultAddedCoins), c.firstAdded);
        EXPECT_EQ(TextOf(ui.Result.ResultTotalCoins), "<sprite=0>100");

        // Nothing counts during the first second.
        w.StepSeconds(0.95);
        EXPECT_EQ(TextOf(ui.Result.ResultAddedCoins), c.firstAdded);
        EXPECT_EQ(TextOf(ui.Result.ResultTotalCoins), "<sprite=0>100");

        // The counts run for 2 s; sample them on the way.
        std::vector<std::string> added, total;
        for (int i = 0; i < 128; ++i) {  // to 1 s + 2 s and a little more
            w.Step();
            added.push_back(TextOf(ui.Result.ResultAddedCoins));
            total.push_back(TextOf(ui.Result.ResultTotalCoins));
        }
        EXPECT_EQ(added.back(), "");
        EXPECT_EQ(total.back(), "<sprite=0>" + std::to_string(c.end));
        if (c.coins == 12) {
            // Halfway through, both are between their ends.
            const std::string mid = added[60];
            EXPECT_NE(mid, "  +12");
            EXPECT_NE(mid, "");
            EXPECT_NE(total[60], "<sprite=0>100");
            EXPECT_NE(total[60], "<sprite=0>112");
        }
        if (c.coins == 1) {
            EXPECT_EQ(added[4], "") << "empty from the first count step";
        }
        if (c.coins == 0) {
            EXPECT_EQ(added[4], "  +0") << "+0 until the count reaches 1";
            for (const std::string& t : total) {
                EXPECT_EQ(t, "<sprite=0>100");
            }
        }
        EXPECT_EQ(gc.MyCoins(), c.end) << "the counts only show the payout";
    }
}

TEST(ResultTest, CoinsAtTheLimitStayThereInsteadOfWrapping) {
    constexpr int MAX = std::numeric_limits<int>::max();
    ScreensWorld w;
    GameController& gc = w.controller();
    gc.SetMyCoins(MAX - 1);
    w.StartRun(GameMode::Classic);
    EndRun(gc, 2);
    EXPECT_EQ(GameServices::Instance()->GetUserCoins(), MAX);
    w.StepSeconds(3.5);
    EXPECT_EQ(TextOf(w.ui().Result.ResultTotalCoins), "<sprite=0>" + std::to_string(MAX));

    gc.GetBonusCoins();
    EXPECT_EQ(gc.MyCoins(), MAX);
    gc.CurrentCoins = MAX;
    gc.AddStack();
    gc.AddCombo();
    EXPECT_EQ(gc.CurrentCoins, MAX);
}

TEST(ResultTest, TheScreenShowsTheRunAndTheModesBest) {
    ScreensWorld w;
    GameController& gc = w.controller();
    w.StartRun(GameMode::Classic);
    gc.SetCurrentScore(23);
    gc.SetCurrentBestScore(23);  // an engine stores a beaten best before it reports
    EndRun(gc, 4);
    UIController& ui = w.ui();
    EXPECT_EQ(TextOf(ui.Result.ResultScore), "23");
    EXPECT_EQ(TextOf(ui.Result.ResultBestScore), "best 23");
    EXPECT_NEAR(ui.Result.ResultBanner->transform().LocalScale().x, 0.0f, 1e-6f);
    w.StepSeconds(0.3);
    EXPECT_NEAR(ui.Result.ResultBanner->transform().LocalScale().x, 1.0f, 1e-4f);
    w.StepSeconds(1.0);
    EXPECT_NEAR(ui.Result.ResultAddedCoins->transform().LocalScale().x, 1.05f, 1e-4f)
        << "the swell stays at 1.05";

    // Share tells the player what became of the picture (headless: there is no screen).
    const auto loads = w.world().SceneLoadCount();
    w.Click("Share Button");
    w.Step(3);
    EXPECT_EQ(w.world().SceneLoadCount(), loads);
    EXPECT_TRUE(Shown(ui.Result.ResultUIRoot));
    EXPECT_TRUE(Shown(ui.PopUpDialogRoot));
    EXPECT_EQ(TextOf(w.dialogs().GenericDialogMessage), "NO PICTURE COULD BE TAKEN");
    w.StepSeconds(0.6);  // the pop-in
    w.Click("Generic Dialog Close");
    w.StepSeconds(0.3);
    EXPECT_FALSE(Shown(ui.PopUpDialogRoot));

    // Home goes back to the home screen, without the boot panel.
    w.Click("Home Button");
    w.WaitForReload();
    EXPECT_EQ(w.world().SceneLoadCount(), loads + 1);
    EXPECT_TRUE(Shown(w.ui().Home.HomeUIRoot));
    EXPECT_FALSE(Shown(w.ui().Result.ResultUIRoot));
    EXPECT_FALSE(Shown(w.ui().Boot.BootloaderRoot));
}

// Both ways to play again reload the scene straight into the same mode: the result screen's
// Play Again (through the ad break) and the pause screen's restart dialog.
TEST(RestartTest, EachRestartReloadsIntoTheSameModeWithItsPanelGone) {
    struct Case {
        const char* what;
        GameMode mode;
        std::function<void(ScreensWorld&)> reach;  // from a run under way to the button
        const char* button;
        std::function<ObjectRef<GameObject>(UIController&)> panel;
    };
    const Case cases[] = {
        {"result screen", GameMode::Pro,
         [](ScreensWorld& w) {
             EndRun(w.controller(), 0);
             w.StepSeconds(0.5);
         },
         "Restart Button", [](UIController& ui) { return ui.Result.ResultUIRoot; }},
        {"restart dialog", GameMode::Timer,
         [](ScreensWorld& w) {
             w.ui().ShowPause();
             w.ui().ShowDialog(DialogId::Restart);
             w.StepSeconds(0.6);
         },
         "Restart Dialog Confirm", [](UIController& ui) { return ui.PopUpDialogRoot; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreensWorld w;
        w.ui().StartGameImmediately(c.mode);
        w.Step();
        ASSERT_EQ(w.controller().CurrentGameMode, c.mode);
        c.reach(w);
        const auto loads = w.world().SceneLoadCount();
        w.Click(c.button);
        w.WaitForReload();
        EXPECT_EQ(w.world().SceneLoadCount(), loads + 1);
        EXPECT_EQ(w.controller().CurrentState, GameState::InGame);
        EXPECT_EQ(w.controller().CurrentGameMode, c.mode);
        EXPECT_FALSE(Shown(c.panel(w.ui())));
        EXPECT_FALSE(Shown(w.ui().Home.HomeUIRoot));
    }
}

TEST(ResultTest, ATimerRunEndedByAMissClearsItsFlagAndTheBanner) {
    ScreensWorld w;
    w.ui().StartGameImmediately(GameMode::Timer);
    w.Step();
    w.controller().EndTimerMode();  // what a missed Timer drop raises
    ASSERT_TRUE(w.ui().IsTimerModeFailed());
    ASSERT_TRUE(w.StepUntil([&w] { return Shown(w.ui().Result.ResultUIRoot); }, 600));
    EXPECT_FALSE(w.ui().IsTimerModeFailed());
    w.StepSeconds(0.3);
    EXPECT_FALSE(Shown(w.ui().InGame.IG_TimesUpLabel));
    EXPECT_EQ(w.controller().CurrentState, GameState::EndGame);
}

// A game with a store page to send the player to.
GameWorld::Options WithStorePage() {
    GameWorld::Options o;
    o.settings = {{"RateUrl", "https://store.example/highrise"}};
    return o;
}

class RatePromptTest : public ::testing::Test {
protected:
    // One result; true when it brought the rate panel.
    bool Result() {
        EndRun(w.controller(), 0);
        w.StepSeconds(0.3);  // the banner's pop, then the prompt
        return Shown(w.ui().PopUpDialogRoot) && Shown(w.dialogs().RateDialog);
    }
    void StartFromHome() {
        ASSERT_TRUE(Shown(w.ui().Home.HomeUIRoot));
        w.ui().StartNewGame(GameMode::Classic);
        ASSERT_TRUE(
            w.StepUntil([this] { return w.controller().CurrentState == GameState::InGame; }, 400));
    }
    void Restart() {
        w.Click("Restart Button");
        w.WaitForReload();
    }
    void GoHome() {
        w.Click("Home Button");
        w.WaitForReload();
    }
    ScreensWorld w{WithStorePage()};
};

TEST_F(RatePromptTest, AHomeStartAndThirteenRestartsPromptOnTheFourteenthResult) {
    StartFromHome();
    for (int result = 1; result <= 14; ++result) {
        SCOPED_TRACE(result);
        const bool prompted = Result();
        EXPECT_EQ(prompted, result == 14);
        if (result < 14) {
            Restart();
        }
    }
    EXPECT_EQ(w.controller().RateCounter, 15);
}

TEST_F(RatePromptTest, FifteenHomeStartsPromptOnTheFifteenthAndNeverAfterRating) {
    test::UrlRecorder pages;
    for (int result = 1; result <= 15; ++result) {
        SCOPED_TRACE(result);
        StartFromHome();
        const bool prompted = Result();
        EXPECT_EQ(prompted, result == 15);
        if (result < 15) {
            GoHome();
        }
    }
    EXPECT_EQ(w.controller().RateCounter, 30);
    w.StepSeconds(0.6);
    w.Click("Rate Dialog Confirm");
    EXPECT_EQ(w.controller().RateStatus(), 1);
    EXPECT_EQ(pages.opened, std::vector<std::string>{"https://store.example/highrise"});

    // Rated: counter multiples of 15 come and go without a prompt.
    w.StepSeconds(0.3);
    for (int result = 16; result <= 31; ++result) {
        SCOPED_TRACE(result);
        Restart();
        EXPECT_FALSE(Result());
    }
    EXPECT_EQ(w.controller().RateCounter, 46);
}

// With no store page set (the default), there is nowhere to rate the game: the prompt never
// comes, and nothing is stored as rated.
TEST(RatePromptWithoutStoreTest, NoStorePageNoPrompt) {
    GameWorld::Options signedIn;
    signedIn.online = true;
    ScreensWorld w(signedIn);
    ASSERT_TRUE(w.ui().RateUrl.empty());
    w.controller().RateCounter = 14;
    w.StartRun(GameMode::Classic);
    EndRun(w.controller(), 0);
    w.StepSeconds(0.5);
    EXPECT_EQ(w.controller().RateCounter, 15);
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
    w.ui().RateUs();  // even if asked: nothing opened, nothing stored, no achievement
    EXPECT_EQ(w.controller().RateStatus(), 0);
    const std::string thanks = GameEnvironment::Get().settings().PlatformId("Thanks For Playing");
    for (const AchievementState& a : GameEnvironment::Get().platform().Achievements()) {
        EXPECT_FALSE(a.id == thanks && a.unlocked);
    }
}

}  // namespace
}  // namespace hr
