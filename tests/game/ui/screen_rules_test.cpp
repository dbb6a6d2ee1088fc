// The rules that keep the screens sound under quick hands: a screen that is changing ignores its
// buttons and the back key, overlays go with the screen they came from, a press acts once,
// motions end in place, and the keys do what a desktop player expects.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/game_services_platform.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/core/stack_original.h"
#include "game/services/ads_manager.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/leaderboard_screen.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

bool PlatformScreenOpen() {
    return LeaderboardScreen::AnyOpen();
}

// A click: the press on one frame, the release on the next.
void ClickAt(ScreensWorld& w, glm::vec2 point) {
    w.Tap(point);
    w.Step(2);
}

void Escape(ScreensWorld& w) {
    w.input().Back();
    w.Step(2);
}

void Press(ScreensWorld& w, Key key) {
    w.input().PressKey(key);
    w.Step(2);
}

// A world whose platform signs the player in, so the ranks button opens the local board.
GameWorld::Options SignedIn() {
    GameWorld::Options o;
    o.online = true;
    return o;
}

TEST(ScreenRulesTest, AModeButtonLeavesTheHomeScreenForGoodItsButtonsAndKeysRest) {
    ScreensWorld w(SignedIn());
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    const int coins = gc.MyCoins();
    // Where a button of the sliding home panel is now, on screen.
    auto at = [&w](const char* name) {
        const glm::vec2 p = ScreensWorld::ScreenPoint(*w.world().Find(name));
        EXPECT_LT(p.x, static_cast<float>(w.world().ScreenWidth())) << name << " is off screen";
        return p;
    };

    w.Click("CLASSIC Mode");
    // Within the home panel's exit and the camera's flight, nothing of the home screen acts.
    ClickAt(w, at("Shop"));
    EXPECT_EQ(gc.CurrentState, GameState::Home) << "the shop stays shut";
    EXPECT_FALSE(Shown(ui.SkinShop.SkinShopUIRoot));
    ClickAt(w, at("Free Coins"));
    ClickAt(w, at("Leaderboard"));
    Escape(w);
    w.Step(2);  // the platform answers on a later frame
    EXPECT_FALSE(Shown(ui.PopUpDialogRoot)) << "no quit dialog, no bonus message";
    EXPECT_FALSE(PlatformScreenOpen());
    EXPECT_EQ(gc.MyCoins(), coins);

    ASSERT_TRUE(w.StepUntil([&] { return gc.CurrentState == GameState::InGame; }, 200));
    EXPECT_TRUE(Shown(ui.InGame.InGameUIRoot));
    EXPECT_FALSE(Shown(ui.SkinShop.SkinShopUIRoot));
    EXPECT_FALSE(Shown(ui.PopUpDialogRoot));
    EXPECT_FALSE(PlatformScreenOpen());
    EXPECT_EQ(ui.CurrentScreen(), UIController::Screen::InGame);

    StackEngine& engine = w.classic();
    engine.tileSpeed = 0.0f;
    PutAt(engine, engine.isMoveOnX ? engine.lastTilePosition.x : engine.lastTilePosition.z);
    Press(w, Key::Space);
    EXPECT_EQ(gc.CurrentScore(), 1) << "Space plays once nothing lies over the run";
}

TEST(ScreenRulesTest, ProgressArrivingDuringTheIntroLeavesTheHomeScreenOnItsWayOut) {
    ScreensWorld w;
    w.Click("CLASSIC Mode");
    w.StepSeconds(0.5);
    GameServices::OnBootDataLoaded.Raise();
    w.Click("Shop");
    EXPECT_FALSE(Shown(w.ui().SkinShop.SkinShopUIRoot));
    EXPECT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }, 200));
}

TEST(ScreenRulesTest, AnOverlayGoesWithTheScreenItWasOpenedFrom) {
    ScreensWorld w(SignedIn());
    UIController& ui = w.ui();
    w.Click("Leaderboard");
    w.Step(2);
    ASSERT_TRUE(PlatformScreenOpen());
    ui.ShowDialog(DialogId::Quit);
    // A run that starts from elsewhere (the command line, a restart) takes the screen.
    ui.StartGameImmediately(GameMode::Classic);
    w.Step();
    EXPECT_FALSE(PlatformScreenOpen());
    EXPECT_FALSE(Shown(ui.PopUpDialogRoot));

    // The same screen keeps its overlay: the home screen shown again over its own dialog.
    ui.OpenScene(0);
    w.WaitForReload();
    w.ui().ShowDialog(DialogId::Quit);
    GameServices::OnBootDataLoaded.Raise();
    EXPECT_TRUE(Shown(w.ui().PopUpDialogRoot));
}

TEST(ScreenRulesTest, SpaceAndEnterDropNoFloorUnderAnOverlay) {
    ScreensWorld w(SignedIn());
    UIController& ui = w.ui();
    StackEngine& engine = w.StartRun(GameMode::Classic);
    PutAt(engine, engine.isMoveOnX ? engine.lastTilePosition.x : engine.lastTilePosition.z);
    GameEnvironment::Get().platform().ShowAchievements();  // an overlay over the run in play
    w.Step();
    ASSERT_TRUE(PlatformScreenOpen());
    for (Key key : {Key::Space, Key::Enter}) {
        Press(w, key);
    }
    EXPECT_EQ(w.controller().CurrentScore(), 0);
    LeaderboardScreen::CloseAny();

    ui.ShowDialog(DialogId::None);  // the overlay with no panel in it
    w.StepSeconds(0.6);
    Press(w, Key::Space);
    EXPECT_EQ(w.controller().CurrentScore(), 0) << "the key closes the overlay, no more";
    w.StepSeconds(0.3);
    ASSERT_FALSE(Shown(ui.PopUpDialogRoot));
    Press(w, Key::Space);
    EXPECT_EQ(w.controller().CurrentScore(), 1) << "with nothing over the run, it drops";
}

TEST(ScreenRulesTest, ADoubleClickOnFreeSpendsOneReward) {
    ScreensWorld w;
    GameController& gc = w.controller();
    AdsManager& ads = *w.ui().AdManager;
    const int coins = gc.MyCoins();
    const glm::vec2 free = ScreensWorld::ScreenPoint(*w.world().Find("Free Coins"));
    w.Tap(free);
    w.Step(2);
    w.Step(3);  // 80 ms after the first press
    w.Tap(free);
    w.Step(2);
    EXPECT_EQ(ads.AdCoinCount(), 2) << "the overlay took the second press from its start";
    EXPECT_EQ(gc.MyCoins(), coins + 5);
    EXPECT_EQ(TextOf(w.dialogs().GenericDialogMessage), "YOU GOT  <sprite=0>5 !");
}

TEST(ScreenRulesTest, APressOnAClosingDialogDoesNotActAgain) {
    UrlRecorder pages;
    GameWorld::Options options;
    options.settings = {{"RateUrl", "https://store.example/highrise"}};
    ScreensWorld w(options);
    w.ui().ShowDialog(DialogId::Rate);
    w.StepSeconds(0.6);
    const glm::vec2 rate = ScreensWorld::ScreenPoint(*w.world().Find("Rate Dialog Confirm"));
    ClickAt(w, rate);
    ClickAt(w, rate);  // the dialog is shrinking away
    EXPECT_EQ(pages.opened.size(), 1u);
}

TEST(ScreenRulesTest, AScreenOpenedAgainMidSlideEndsWithItsPartsInPlace) {
    ScreensWorld w;
    UIController& ui = w.ui();
    GameObject& coins = ui.SkinShop.SkinShopCoins->gameObject();
    GameObject& home = *ui.SkinShop.SkinShopHomeButton;
    ui.ShowSkinShop();
    w.StepSeconds(1.1);
    const glm::vec3 coinsAt = coins.transform().Position();
    const glm::vec3 homeAt = home.transform().Position();
    for (double back : {0.1, 0.2, 0.5}) {
        SCOPED_TRACE(back);
        ui.BackToHome();
        ui.ShowSkinShop();
        w.StepSeconds(back);
        ui.BackToHome();
        ui.ShowSkinShop();
        w.StepSeconds(1.1);
        ExpectVec(coins.transform().Position(), coinsAt, 1e-3f);
        ExpectVec(home.transform().Position(), homeAt, 1e-3f);
    }

    // The home panel, cut off on its way out, is back in place with the home screen.
    ui.BackToHome();
    GameObject& panel = *ui.Home.HomeUIRoot;
    const glm::vec3 panelAt = panel.transform().Position();
    ui.StartNewGame(GameMode::Classic);
    w.StepSeconds(1.0);
    ASSERT_GT(panel.transform().Position().x, panelAt.x + 100.0f);
    ui.ShowHomeUI();
    ExpectVec(panel.transform().Position(), panelAt, 1e-3f);
    w.StepSeconds(2.0);
    ExpectVec(panel.transform().Position(), panelAt, 1e-3f);  // and stays there
}

// Escape as a desktop player expects it, screen by screen. Each case starts on the home screen.
TEST(ScreenRulesTest, EscapeOnEachScreen) {
    struct Case {
        const char* where;
        std::function<void(ScreensWorld&)> reach;
        std::function<void(ScreensWorld&)> check;  // after Escape
    };
    const Case cases[] = {
        {"home: the quit dialog", [](ScreensWorld&) {},
         [](ScreensWorld& w) { EXPECT_TRUE(Shown(w.dialogs().QuitDialog)); }},
        {"quit dialog: its cancel",
         [](ScreensWorld& w) {
             Escape(w);
             w.StepSeconds(0.6);
         },
         [](ScreensWorld& w) {
             w.StepSeconds(0.3);
             EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
             EXPECT_FALSE(w.world().QuitRequested());
         }},
        {"popping quit dialog: nothing yet", [](ScreensWorld& w) { Escape(w); },
         [](ScreensWorld& w) { EXPECT_TRUE(Shown(w.dialogs().QuitDialog)); }},
        {"skin shop: home", [](ScreensWorld& w) { w.ui().ShowSkinShop(); },
         [](ScreensWorld& w) {
             EXPECT_EQ(w.controller().CurrentState, GameState::Home);
             EXPECT_TRUE(Shown(w.ui().Home.HomeUIRoot));
         }},
        {"run: the pause screen", [](ScreensWorld& w) { w.StartRun(GameMode::Classic); },
         [](ScreensWorld& w) {
             EXPECT_EQ(w.controller().CurrentState, GameState::InPause);
             EXPECT_TRUE(Shown(w.ui().Pause.PauseAction));
         }},
        {"pause: resume through the countdown",
         [](ScreensWorld& w) {
             w.StartRun(GameMode::Classic);
             w.ui().ShowPause();
         },
         [](ScreensWorld& w) {
             EXPECT_FALSE(Shown(w.ui().Pause.PauseAction));
             EXPECT_EQ(TextOf(w.ui().Pause.UnPauseTimer), "3");
             Escape(w);  // again during the countdown: nothing more
             w.StepSeconds(3.0);
             EXPECT_EQ(w.controller().CurrentState, GameState::InGame);
         }},
        {"abandon dialog: stay",
         [](ScreensWorld& w) {
             w.StartRun(GameMode::Classic);
             w.ui().ShowPause();
             w.ui().ShowDialog(DialogId::Abandon);
             w.StepSeconds(0.6);
         },
         [](ScreensWorld& w) {
             w.StepSeconds(0.3);
             EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
             EXPECT_EQ(w.controller().CurrentState, GameState::InPause) << "still paused";
         }},
        {"second chance: no thanks",
         [](ScreensWorld& w) {
             w.StartRun(GameMode::Classic);
             w.MissDrop();
             w.StepSeconds(2.7);
         },
         [](ScreensWorld& w) {
             EXPECT_EQ(w.controller().CurrentState, GameState::EndGame);
             EXPECT_TRUE(Shown(w.ui().Result.ResultUIRoot));
         }},
        {"result: nothing",
         [](ScreensWorld& w) {
             w.StartRun(GameMode::Classic);
             w.classic().SecondChanceCount = 0;
             w.MissDrop();
             w.StepSeconds(0.5);
         },
         [](ScreensWorld& w) {
             EXPECT_TRUE(Shown(w.ui().Result.ResultUIRoot));
             EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ScreensWorld w;
        c.reach(w);
        Escape(w);
        c.check(w);
    }
}

// Enter and Space press a dialog's default button: its confirm, or the close of a message;
// on a question that cannot be taken back (or one the game asks unasked) the safe answer,
// since Space also drops floors.
TEST(ScreenRulesTest, EnterAndSpacePressTheDefaultButton) {
    {
        ScreensWorld w;
        w.controller().SetMyCoins(w.controller().GetModeData(2)->ModeUnlockCost);
        w.ui().ConfirmUnlockMode(GameMode::Pro);
        w.StepSeconds(0.6);
        Press(w, Key::Enter);
        EXPECT_EQ(w.controller().MyCoins(), 0) << "asked for: Enter confirms the unlock";
    }
    struct Safe {
        DialogId id;
        Key key;
    };
    for (const Safe& c : {Safe{DialogId::Quit, Key::Enter}, Safe{DialogId::Quit, Key::Space},
                          Safe{DialogId::Rate, Key::Space}}) {
        SCOPED_TRACE(static_cast<int>(c.id));
        ScreensWorld w;
        w.ui().ShowDialog(c.id);
        w.StepSeconds(0.6);
        Press(w, c.key);
        w.StepSeconds(0.4);
        EXPECT_FALSE(w.world().QuitRequested());
        EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot)) << "closed as its safe button does";
    }
    {
        ScreensWorld w;
        const int coins = w.controller().MyCoins();
        w.ui().ShowDialog(DialogId::Ad);  // the bonus message
        w.StepSeconds(0.6);
        Press(w, Key::Space);
        w.StepSeconds(0.4);
        EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
        EXPECT_EQ(TextOf(w.ui().Home.HomeCoins), "<sprite=0> " + std::to_string(coins + 5))
            << "closed as its OK button does, counting the label up";
    }
    {
        ScreensWorld w;
        w.StartRun(GameMode::Classic);
        w.ui().ShowPause();
        w.ui().ShowDialog(DialogId::Abandon);
        w.StepSeconds(0.6);
        Press(w, Key::Space);
        w.StepSeconds(0.4);
        EXPECT_EQ(w.controller().CurrentState, GameState::InPause) << "STAY: the run is kept";
    }
}

}  // namespace
}  // namespace hr::test
