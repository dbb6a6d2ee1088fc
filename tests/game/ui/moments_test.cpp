// What the screens make of the player's moments: a new best, the first run's hint, the home
// screen's hints and the achievement card.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/preference_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/services/ads_manager.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/achievement_toast.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// Ends the current run the way the engines do once they have stored the score.
void EndRun(GameController& gc, int score) {
    // The best is raised before StackFailed is called, so when the run's end is reported a record
    // of 11 over 10 reads 11 and 11, while a tie at 10 reads 10 and 10. Comparing the two scores
    // at that point can't tell them apart, so the screens need the best from the run's start.
    gc.SetCurrentScore(score);
    if (score > gc.CurrentBestScore()) {
        gc.SetCurrentBestScore(score);
    }
    gc.CurrentState = GameState::EndGame;
    gc.StackFailed();
}

bool BurstPlaying(UIController& ui) {
    return ui.Result.NewBestBurst->GetComponent<BurstEffect>()->Playing();
}

// Each case stores a best, starts a run, ends it with a given score and checks the celebration in
// two stages: the banner at once, then the burst and the fanfare.
TEST(NewBestTest, OnlyAScoreAboveTheBestTheRunStartedWithCelebrates) {
    struct Case {
        int bestBefore, score;
        bool newBest;
    };
    // Only a strictly higher score counts: 11 over 10 celebrates, 10 over 10 doesn't. The pair of
    // zeros covers a first run that scores nothing, which must not pass for a record.
    const std::vector<Case> cases = {
        {0, 5, true}, {10, 11, true}, {10, 10, false}, {10, 3, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bestBefore) + " -> " + std::to_string(c.score));
        ScreensWorld w;
        // The best has to be stored before StartRun, because the run is judged against the best it
        // started with.
        GameServices::Instance()->SetBestClassicScore(c.bestBefore);
        w.StartRun(GameMode::Classic);
        EndRun(w.controller(), c.score);
        UIController& ui = w.ui();
        // No frame is stepped after EndRun here, so the new-best flag and the banner must already
        // be set by the time StackFailed returns.
        EXPECT_EQ(ui.IsNewBest(), c.newBest);
        EXPECT_EQ(Shown(ui.Result.NewBestBanner), c.newBest) << "on the banner from the start";
        EXPECT_FALSE(BurstPlaying(ui)) << "the burst waits for the banner to land";
        // The banner needs this time to land; the burst and its sound are expected together after
        // it, and neither when there is no record.
        w.StepSeconds(0.3);
        EXPECT_EQ(BurstPlaying(ui), c.newBest);
        EXPECT_EQ(ui.Result.NewBestSound->IsPlaying(), c.newBest);
    }
}

// With the sound off the celebration still runs; the fanfare is silenced by muting its source, so
// the test reads Mute and not IsPlaying.
TEST(NewBestTest, TheFanfareKeepsQuietWithTheSoundOff) {
    ScreensWorld w;
    w.controller().IsAudioOn = false;
    w.StartRun(GameMode::Classic);
    EndRun(w.controller(), 4);
    w.StepSeconds(0.3);
    // The burst proves that this run really was a new best; without it a muted source would say
    // nothing about the celebration.
    ASSERT_TRUE(BurstPlaying(w.ui()));
    EXPECT_TRUE(w.ui().Result.NewBestSound->Mute());
}

// Asks for the active state in the hierarchy, so a hidden parent counts as well as the label's own
// switch.
bool BestShown(ScreensWorld& w) {
    return w.ui().Home.HomeBestScore->gameObject().ActiveInHierarchy();
}

TEST(HomeHintsTest, HomeShowsTheBestOfTheModePlayedLast) {
    ScreensWorld w;
    EXPECT_FALSE(BestShown(w)) << "nothing before the first run";
    // Both modes get a best, so a label that picked the wrong mode would show 30 and be caught.
    GameServices::Instance()->SetBestClassicScore(30);
    GameServices::Instance()->SetBestProScore(7);
    w.StartRun(GameMode::Pro);
    // The score of 9 beats the stored 7 and becomes the new Pro best, which is why the label is
    // expected to read 9 after the reload.
    EndRun(w.controller(), 9);
    w.ui().OpenScene(0);
    w.WaitForReload();
    ASSERT_TRUE(Shown(w.ui().Home.HomeUIRoot));
    EXPECT_TRUE(BestShown(w));
    EXPECT_EQ(TextOf(w.ui().Home.HomeBestScore), "PRO BEST 9");

    // A stored value that names no mode shows nothing rather than a wrong mode.
    GameEnvironment::Get().preferences().SetInt(UIController::LAST_MODE_KEY, 9);
    // The preference was changed directly, so the label has to be refreshed by hand before it is
    // read.
    w.ui().RefreshModeButtons();
    EXPECT_FALSE(BestShown(w));
}

// One world serves all the cases, with the balance rising from 0 to 750, so the looks must follow
// each change and not just the state they were built with.
TEST(HomeHintsTest, ALockedModeTheBalanceCanPayForLooksReady) {
    ScreensWorld w;
    GameController& gc = w.controller();
    // Any mode other than Flip or Pro falls through to the Timer button, so this must be called
    // only with the three modes that can be locked.
    const auto ready = [&w](GameMode mode) {
        const ObjectRef<GameObject>& button =
            mode == GameMode::Flip  ? w.ui().Home.FlipModeInActiveButton
            : mode == GameMode::Pro ? w.ui().Home.ProModeInActiveButton
                                    : w.ui().Home.TimerModeInActiveButton;
        return button->GetComponent<ButtonLook>()->IsOn();
    };
    struct Case {
        int coins;
        bool flip, pro, timer;
    };
    // The prices are 250, 500 and 750: one short of a price is not enough.
    for (const Case& c : {Case{0, false, false, false}, Case{249, false, false, false},
                          Case{250, true, false, false}, Case{749, true, true, false},
                          Case{750, true, true, true}}) {
        SCOPED_TRACE(c.coins);
        // The balance is set first and the buttons refreshed after it, since the refresh is what
        // compares the coins with the prices.
        gc.SetMyCoins(c.coins);
        w.ui().RefreshModeButtons();
        EXPECT_EQ(ready(GameMode::Flip), c.flip);
        EXPECT_EQ(ready(GameMode::Pro), c.pro);
        EXPECT_EQ(ready(GameMode::Timer), c.timer);
    }
    // The two looks differ on screen, not only in a flag.
    ButtonLook& look = *w.ui().Home.FlipModeInActiveButton->GetComponent<ButtonLook>();
    // The loop's last case left 750 coins, so the Flip button is still in its ready look here and
    // its face must differ from the off colour.
    EXPECT_NE(look.Face->Color(), look.Off.Face);
    // An emptied balance must take the ready look away again, which the rising cases above don't
    // show.
    gc.SetMyCoins(0);
    w.ui().RefreshModeButtons();
    EXPECT_EQ(look.Face->Color(), look.Off.Face);
}

TEST(HomeHintsTest, FreeCountsTheRewardsLeftInThePeriod) {
    ScreensWorld w;
    AdsManager& ads = *w.ui().AdManager;
    // The stored count runs up while the number on the label runs down: a count of 1 shows 3 left
    // and a count of 3 shows 1.
    struct Case {
        int count;
        std::string left;
        bool some;
    };
    for (const Case& c :
         {Case{1, "3", true}, Case{3, "1", true}, Case{AdsManager::USED_UP_COUNT, "0", false}}) {
        SCOPED_TRACE(c.count);
        ads.SetAdCoinCount(c.count);
        w.ui().RefreshModeButtons();
        EXPECT_EQ(TextOf(w.ui().Home.FreeCoinsLeft), c.left);
        EXPECT_EQ(w.ui().Home.FreeCoinsLeft->gameObject().GetComponent<ButtonLook>()->IsOn(),
                  c.some);
    }

    // Taking a reward counts down once its message is closed.
    ads.SetAdCoinCount(1);
    w.ui().RefreshModeButtons();
    // Starts from a count of 1, with 3 left. Nothing calls RefreshModeButtons after the dialog
    // closes, so closing it must itself bring the label to 2.
    w.ui().ShowDialog(DialogId::Ad);
    w.Step(2);
    w.ui().CloseDialog();
    w.Step(2);
    EXPECT_EQ(TextOf(w.ui().Home.FreeCoinsLeft), "2");
}

TEST(FirstRunTest, TheHintShowsUntilTheInstallsFirstDropAndNeverAgain) {
    ScreensWorld w;
    StackEngine& engine = w.StartRun(GameMode::Classic);
    const ObjectRef<GameObject>& hint = w.ui().InGame.FirstRunHint;
    ASSERT_TRUE(Shown(hint));
    w.StepSeconds(1.0);
    EXPECT_TRUE(Shown(hint)) << "it waits for the drop, however long";

    // The floor is placed so that the tap lands it, which the score of 1 below confirms.
    PutAt(engine, 0.0f);
    w.TapPlayArea();
    w.Step(2);
    ASSERT_EQ(w.controller().CurrentScore(), 1);
    EXPECT_FALSE(Shown(hint));
    // The drop is recorded in the preferences, not just in the scene, so it can outlast the reload
    // that follows.
    EXPECT_EQ(GameEnvironment::Get().preferences().GetInt(UIController::FIRST_DROP_KEY), 1);

    // The next run, after a reload, starts without it.
    w.ui().RestartGame();
    w.WaitForReload();
    w.Step();
    EXPECT_FALSE(Shown(w.ui().InGame.FirstRunHint));
}

// A miss is a drop too: the hint goes and the key is stored although no floor was landed.
TEST(FirstRunTest, AFirstRunEndedByAMissAlsoCountsAsTheDrop) {
    ScreensWorld w;
    w.StartRun(GameMode::Classic);
    ASSERT_TRUE(Shown(w.ui().InGame.FirstRunHint));
    w.MissDrop();
    w.Step();
    EXPECT_FALSE(Shown(w.ui().InGame.FirstRunHint));
    EXPECT_EQ(GameEnvironment::Get().preferences().GetInt(UIController::FIRST_DROP_KEY), 1);
}

TEST(FirstRunTest, ATimerRunOutWithoutADropHidesTheHintButKeepsItForTheNextRun) {
    ScreensWorld w;
    w.StartRun(GameMode::Timer);
    ASSERT_TRUE(Shown(w.ui().InGame.FirstRunHint));
    // Less than one frame of 1/60 s is left, so the time runs out within the two steps without a
    // tap.
    w.ui().GameTime = 0.01f;
    w.Step(2);
    ASSERT_TRUE(Shown(w.ui().InGame.IG_TimesUpLabel));
    EXPECT_FALSE(Shown(w.ui().InGame.FirstRunHint)) << "not over the TIME'S UP banner";
    EXPECT_EQ(GameEnvironment::Get().preferences().GetInt(UIController::FIRST_DROP_KEY, 0), 0)
        << "no drop was made: the next run says how to play again";
}

// The line under TAP TO DROP names the controls of the device used last: already on the
// first frame of the run, then following each change while the hint shows; without a line the
// title moves down to the middle.
TEST(FirstRunTest, TheHintsSecondLineNamesTheControlsOfTheLastDeviceUsed) {
    ScreensWorld w;
    // The gamepad is in use before the run starts, so the very first frame of the hint must
    // already carry its line.
    w.input().Use(InputDevice::Gamepad);
    w.Step();
    w.StartRun(GameMode::Classic);
    const ObjectRef<GameObject>& hint = w.ui().InGame.FirstRunHint;
    ASSERT_TRUE(Shown(hint));
    const ObjectRef<Label> line = hint->GetComponent<ControlsLine>()->Line;
    const ObjectRef<GameObject> lineObject = &line->gameObject();
    const RectTransform& title =
        *hint->GetComponent<ControlsLine>()->Title->gameObject().GetComponent<RectTransform>();
    EXPECT_TRUE(Shown(lineObject));
    EXPECT_EQ(TextOf(line), "PRESS A, SPACE OR CLICK");

    // The order makes the line vanish and return more than once: touch follows the gamepad at the
    // start and the mouse later on. Keyboard and mouse share one text.
    const struct {
        InputDevice device;
        const char* text;  // null: no line
    } cases[] = {
        {InputDevice::Touch, nullptr},
        {InputDevice::Keyboard, "SPACE, ENTER OR CLICK"},
        {InputDevice::Gamepad, "PRESS A, SPACE OR CLICK"},
        {InputDevice::Mouse, "SPACE, ENTER OR CLICK"},
        {InputDevice::Touch, nullptr},
        {InputDevice::Gamepad, "PRESS A, SPACE OR CLICK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        w.input().Use(c.device);
        w.Step();
        ASSERT_TRUE(Shown(hint));
        EXPECT_EQ(Shown(lineObject), c.text != nullptr);
        // The title sits above the middle only to make room for the line, so its height must
        // change together with the line's visibility.
        EXPECT_EQ(title.AnchoredPosition().y > 0.0f, c.text != nullptr)
            << "alone, the title sits in the middle";
        if (c.text != nullptr) {
            EXPECT_EQ(TextOf(line), c.text);
        }
    }
}

// The platform signs the local player in: unlocks are confirmed, so they are news.
GameWorld::Options SignedIn() {
    GameWorld::Options o;
    o.online = true;
    return o;
}

// Looks the toast up by name on each call, so after a reload it returns the one in the new scene.
// The object must exist, as the result is used unchecked.
AchievementToast& Toast(ScreensWorld& w) {
    return *w.world().Find("Achievement Toast")->GetComponent<AchievementToast>();
}

// A combo of 6 earns two achievements at once, so the second has to wait in line behind the first.
TEST(AchievementToastTest, UnlocksShowOneAtATimeOldestFirstAndOnlyOnce) {
    ScreensWorld w(SignedIn());
    AchievementToast& toast = Toast(w);
    GameServices::Instance()->UnlockComboAchievements(6);
    w.Step(2);
    ASSERT_EQ(toast.Showing(), "Feels So Good");
    EXPECT_TRUE(Shown(toast.Card));
    EXPECT_EQ(TextOf(toast.Name), "Feels So Good");
    // Sent again by the next combo: no second card.
    GameServices::Instance()->UnlockComboAchievements(7);

    // The list starts with the card already on screen and grows when a different name appears; the
    // blank moments between cards are skipped, so it gives the order of the cards.
    std::vector<std::string> shown{toast.Showing()};
    // 600 frames, about ten seconds, leave time for both cards to come and go, so the checks below
    // find the toast empty.
    for (int i = 0; i < 60 * 10; ++i) {
        w.Step();
        if (!toast.Showing().empty() && toast.Showing() != shown.back()) {
            shown.push_back(toast.Showing());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Feels So Good", "Eagle Eye"}));
    EXPECT_TRUE(toast.Showing().empty());
    EXPECT_FALSE(Shown(toast.Card));
}

TEST(AchievementToastTest, ACardCutOffByAReloadShowsAgainInTheNewScene) {
    ScreensWorld w(SignedIn());
    GameServices::Instance()->UnlockComboAchievements(3);
    w.Step(2);
    ASSERT_EQ(Toast(w).Showing(), "Feels So Good");
    w.ui().OpenScene(0);
    w.WaitForReload();
    // Nothing is unlocked again after the reload, so the pending card must be kept somewhere that
    // outlives the scene.
    EXPECT_EQ(Toast(w).Showing(), "Feels So Good");
    EXPECT_TRUE(Shown(Toast(w).Card));
}

TEST(AchievementToastTest, ItWaitsWhileADialogIsUpAndTakesNoPresses) {
    ScreensWorld w(SignedIn());
    AchievementToast& toast = Toast(w);
    GameServices::Instance()->UnlockComboAchievements(3);
    w.Step(2);
    ASSERT_TRUE(Shown(toast.Card));
    // Each graphic of the card is checked, since a single one that took presses would block the
    // taps meant for what lies under it.
    for (Graphic* g : toast.Card->GetComponentsInChildren<Graphic>()) {
        EXPECT_FALSE(g->TakesPress()) << g->gameObject().Name();
    }

    w.ui().ShowDialog(DialogId::Quit);
    // One whole card life (slide in, stay, slide out) plus a second. Had the card's time gone on
    // under the dialog, it would be over and its name empty.
    w.StepSeconds(2.0 * AchievementToast::SLIDE_SECONDS + AchievementToast::STAY_SECONDS + 1.0);
    EXPECT_FALSE(Shown(toast.Card)) << "never over the dialog's buttons";
    EXPECT_EQ(toast.Showing(), "Feels So Good") << "its time stands still";

    w.ui().CloseDialog();
    w.StepSeconds(0.5);
    EXPECT_TRUE(Shown(toast.Card));
    // A full card life again is enough for whatever was left when the dialog opened.
    w.StepSeconds(2.0 * AchievementToast::SLIDE_SECONDS + AchievementToast::STAY_SECONDS);
    EXPECT_TRUE(toast.Showing().empty());
}

}  // namespace
}  // namespace hr::test
