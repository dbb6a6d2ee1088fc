/*
 * Checks the labels, clock, bar and pause screen shown during a run. The tests start a run, set
 * the score, the time left or the window's state directly, step a few frames and read back what
 * the UI shows. Time left lives in ui.GameTime, which drives both the label and the bar and may
 * only fall while the controller is InGame. Pausing goes through InPause and a three second
 * countdown before play resumes, so tests that unpause must step through the countdown before
 * expecting InGame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/core/stack_original.h"
#include "game/services/game_services.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// Reads where the label stands now, including any slide still under way; LaidOutWorldRect() gives
// the place the layout has for it. Comparing the two shows whether a slide ended where it should.
glm::vec3 At(const ObjectRef<Label>& label) {
    return label->transform().Position();
}
glm::vec3 At(const ObjectRef<GameObject>& object) {
    return object->transform().Position();
}

float Fill(UIController& ui) {
    return ui.InGame.InGameTimerBar->FillAmount();
}

TEST(HudTest, ANewRunShowsZeroesAndTheModesBestSlidingIntoPlace) {
    ScreensWorld w;
    UIController& ui = w.ui();
    // Has to be set before the run starts, since the best label is filled in then and not touched
    // afterwards.
    GameServices::Instance()->SetBestClassicScore(12);

    // Starts the run without stepping a frame, so the positions read below are the starting points
    // of the slides, each 50 units from its final place.
    ui.StartGameImmediately(GameMode::Classic);
    EXPECT_EQ(TextOf(ui.InGame.InGameScore), "0");
    EXPECT_EQ(TextOf(ui.InGame.InGameCoins), "<sprite=0> 0");
    EXPECT_EQ(TextOf(ui.InGame.InGameBestScore), "best 12");
    EXPECT_FALSE(Shown(ui.InGame.InGameTimerRoot)) << "the clock is the Timer mode's";
    const glm::vec3 score = At(ui.InGame.InGameScore);
    const glm::vec3 best = At(ui.InGame.InGameBestScore);
    const glm::vec3 coins = At(ui.InGame.InGameCoins);
    const glm::vec3 pause = At(ui.InGame.InGamePauseButton);
    w.StepSeconds(0.5);
    EXPECT_LT(At(ui.InGame.InGameScore).y, score.y);
    EXPECT_GT(At(ui.InGame.InGameScore).y, score.y - 50.0f);
    w.StepSeconds(0.55);
    // Where the layout puts them, and where each one came from.
    EXPECT_NEAR(At(ui.InGame.InGameScore).y, score.y - 50.0f, 1e-3f) << "down from above";
    EXPECT_NEAR(At(ui.InGame.InGameBestScore).y, best.y - 50.0f, 1e-3f);
    EXPECT_NEAR(At(ui.InGame.InGameCoins).x, coins.x + 50.0f, 1e-3f) << "in from the left";
    EXPECT_NEAR(At(ui.InGame.InGamePauseButton).x, pause.x - 50.0f, 1e-3f) << "in from the right";
    EXPECT_NEAR(At(ui.InGame.InGameScore).x, score.x, 1e-3f);
    const UiRect laid = ui.InGame.InGameScore->rectTransform().LaidOutWorldRect();
    EXPECT_NEAR(laid.Center().y, At(ui.InGame.InGameScore).y, 1e-3f) << "the layout agrees";

    // The score passes the best; the best label keeps the value it started with.
    GameController& gc = w.controller();
    // Both values are set before the event is raised, because the labels are checked right after
    // it with no frame in between.
    gc.SetCurrentScore(15);
    gc.CurrentCoins = 23;
    GameController::OnStackAdded.Raise();
    EXPECT_EQ(TextOf(ui.InGame.InGameScore), "15");
    EXPECT_EQ(TextOf(ui.InGame.InGameCoins), "<sprite=0> 23");
    EXPECT_EQ(TextOf(ui.InGame.InGameBestScore), "best 12");
}

TEST(HudTest, TheTimerClockCountsDownInTenthsWithItsBar) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Timer);
    ASSERT_EQ(w.controller().CurrentGameMode, GameMode::Timer);
    ASSERT_TRUE(Shown(ui.InGame.InGameTimerRoot));
    const std::string first = TextOf(ui.InGame.InGameTimerLabel);
    // Starting the run may already have used up a few frames: 30 s left reads "30s", while 29.93 s
    // reads "29.9s".
    EXPECT_TRUE(first == "30s" || first == "29.9s") << first;
    w.StepSeconds(1.0);
    EXPECT_NEAR(ui.GameTime, 29.0f, 0.05f);
    EXPECT_NEAR(Fill(ui), ui.GameTime / 30.0f, 1e-6f);

    // `left` is the time after the frame and `text` its label. 0.25, 0.75 and 2.25 are exact in
    // binary and so are true halves: 0.25 goes down to the even 0.2, 0.75 up to 0.8. 19.96 rounds
    // to 20.0 and drops the zero.
    struct Case {
        float left;
        const char* text;
    };
    // One decimal, halves to even, shortest form.
    for (const Case c :
         {Case{12.34f, "12.3s"}, Case{7.06f, "7.1s"}, Case{5.0f, "5s"}, Case{0.25f, "0.2s"},
          Case{0.75f, "0.8s"}, Case{2.25f, "2.2s"}, Case{19.96f, "20s"}}) {
        SCOPED_TRACE(c.text);
        // The coming frame takes STEP off again, so the label is written for exactly c.left.
        ui.GameTime = c.left + STEP;
        // Adding and subtracting STEP can round in float. A tie that is off by one bit would no
        // longer test the rounding of halves, so such a case stops here.
        ASSERT_EQ(ui.GameTime - STEP, c.left) << "the frame lands exactly on the case";
        w.Step();
        EXPECT_EQ(TextOf(ui.InGame.InGameTimerLabel), c.text);
        EXPECT_NEAR(Fill(ui), c.left / 30.0f, 1e-6f);
    }
}

TEST(HudTest, TimeRunningOutShowsTheBannerAndEndsTheRun) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Timer);
    ASSERT_FALSE(Shown(ui.InGame.IG_TimesUpLabel));
    // Less than one frame of 1/60 s, so the first step takes it to about -0.007.
    ui.GameTime = 0.01f;
    w.Step(2);  // the frame that takes it below zero, then the one that sees it there
    // The end of the clock is written without the "s", unlike a running value.
    EXPECT_EQ(TextOf(ui.InGame.InGameTimerLabel), "0");
    EXPECT_EQ(Fill(ui), 0.0f);
    ASSERT_TRUE(Shown(ui.InGame.IG_TimesUpLabel));
    EXPECT_LT(ui.InGame.IG_TimesUpLabel->transform().LocalScale().x, 0.2f) << "pops open sideways";
    EXPECT_EQ(w.controller().CurrentState, GameState::EndingGame) << "StackTimer::EndTime";
    w.StepSeconds(0.3);
    EXPECT_NEAR(ui.InGame.IG_TimesUpLabel->transform().LocalScale().x, 1.0f, 1e-4f);
    // EndingGame is only a stage on the way; 150 frames give it 2.5 s to reach EndGame.
    EXPECT_TRUE(
        w.StepUntil([&] { return w.controller().CurrentState == GameState::EndGame; }, 150));
}

TEST(HudTest, AMissInTimerModeEndsTheRunOnTheNextFrameWithoutTheBanner) {
    ScreensWorld w;
    UIController& ui = w.ui();
    StackEngine& timer = w.StartRun(GameMode::Timer);
    w.StepSeconds(0.5);
    const std::string before = TextOf(ui.InGame.InGameTimerLabel);
    PutAt(timer, 6.0f);  // far off the tower
    w.TapPlayArea();
    w.Step(2);
    EXPECT_TRUE(ui.IsTimerModeFailed());
    // A miss also sets the time to zero, so GameTime alone does not tell a miss from a clock that
    // ran out. IsTimerModeFailed() does, and it decides that the banner stays hidden and the label
    // keeps its last value.
    EXPECT_EQ(ui.GameTime, 0.0f);
    EXPECT_EQ(w.controller().CurrentState, GameState::EndingGame);
    EXPECT_FALSE(Shown(ui.InGame.IG_TimesUpLabel));
    EXPECT_NE(TextOf(ui.InGame.InGameTimerLabel), "0") << "the clock stops where it was";
}

TEST(HudTest, ATimeBonusIsCappedAtTheDurationAndFlashesTheBar) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Timer);
    ui.GameTime = 10.0f;
    GameController::Instance()->GetTimeBonus();
    // Read before any frame runs, so the 5 s bonus shows in full: 10 + 5 = 15.
    EXPECT_FLOAT_EQ(ui.GameTime, 15.0f);
    // A flash lasts about half a second. This lets the first one finish, so the colours below come
    // from the second bonus alone.
    w.StepSeconds(0.6);
    ui.GameTime = 28.0f;
    GameController::Instance()->GetTimeBonus();
    EXPECT_FLOAT_EQ(ui.GameTime, 30.0f) << "28 + 5 is held at 30";

    const glm::vec4 green{0.2f, 0.7f, 0.2f, 1.0f};
    const glm::vec4 grey{0.28f, 0.28f, 0.28f, 1.0f};
    // Halfway through the flash the bar is at its greenest; another 0.27 s brings it back to grey.
    w.StepSeconds(0.25);
    const glm::vec4 flash = ui.InGame.InGameTimerBar->Color();
    EXPECT_NEAR(flash.g, green.g, 0.05f);
    EXPECT_NEAR(flash.r, green.r, 0.05f);
    w.StepSeconds(0.27);
    const glm::vec4 back = ui.InGame.InGameTimerBar->Color();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(back[i], grey[i], 1e-3f) << i;
    }
}

TEST(HudTest, PauseFreezesTheRunAndResumeCountsThreeTwoOne) {
    ScreensWorld w;
    UIController& ui = w.ui();
    StackEngine& classic = w.StartRun(GameMode::Classic);
    // The floor must be moving here. A still one would pass the "frozen" check whatever the pause
    // did, and would fail the last check, that it slides on.
    classic.tileSpeed = StackOriginal::START_SPEED;
    w.StepSeconds(1.1);  // the slide-ins are over
    Recorder rec;
    Subscription paused = GameController::OnGamePaused.Subscribe(rec.Hook("paused"));
    Subscription resumed = GameController::OnGameResumed.Subscribe(rec.Hook("resumed"));
    w.Click(*ui.InGame.InGamePauseButton);
    GameController& gc = w.controller();
    ASSERT_EQ(gc.CurrentState, GameState::InPause);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"paused"}));
    EXPECT_TRUE(Shown(ui.Pause.PauseUIRoot));
    EXPECT_FALSE(Shown(ui.InGame.InGameUIRoot));
    const glm::vec3 rising = At(ui.Pause.PauseAction);
    EXPECT_LT(ui.Pause.PauseBanner->transform().LocalScale().x, 1.0f);
    w.StepSeconds(1.0);
    // Two frames of the 1 s OutExpo rise have run since the click.
    EXPECT_GT(At(ui.Pause.PauseAction).y, rising.y + 700.0f) << "the buttons rise from 1000 below";
    EXPECT_NEAR(ui.Pause.PauseAction->GetComponent<RectTransform>()->LaidOutWorldRect().Center().y,
                At(ui.Pause.PauseAction).y, 1e-2f)
        << "into their laid-out place";

    // Taken while paused, and compared on each frame of the countdown: the state stays InPause
    // until the last digit is gone.
    const glm::vec3 floor = classic.MovingFloor()->transform().Position();
    GameObject* resume = w.world().Find("Resume");
    ASSERT_NE(resume, nullptr);
    w.Click(*resume);
    EXPECT_FALSE(Shown(ui.Pause.PauseAction));
    EXPECT_FALSE(Shown(ui.Pause.PauseBanner));
    // As the label changes, its text and the time are stored side by side, beginning with the "3"
    // that is there right after the click.
    std::vector<std::string> digits{TextOf(ui.Pause.UnPauseTimer)};
    std::vector<double> at{Time::Elapsed()};
    // The size limit ends the loop if the label goes on changing without the run ever resuming.
    while (gc.CurrentState == GameState::InPause && digits.size() < 6) {
        EXPECT_EQ(classic.MovingFloor()->transform().Position(), floor) << "frozen";
        w.Step();
        if (TextOf(ui.Pause.UnPauseTimer) != digits.back()) {
            digits.push_back(TextOf(ui.Pause.UnPauseTimer));
            at.push_back(Time::Elapsed());
        }
    }
    // The closing empty text marks the end of the "1", so four entries give three waits of one
    // second each.
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", ""}));
    ASSERT_EQ(at.size(), 4u);
    EXPECT_NEAR(at[1] - at[0], 1.0, 1.0 / 60.0 + 1e-3);
    EXPECT_NEAR(at[2] - at[1], 1.0, 1.0 / 60.0 + 1e-3);
    EXPECT_NEAR(at[3] - at[2], 1.0, 1.0 / 60.0 + 1e-3);
    EXPECT_EQ(gc.CurrentState, GameState::InGame);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"paused", "resumed"}));
    EXPECT_FALSE(Shown(ui.Pause.PauseUIRoot));
    EXPECT_TRUE(Shown(ui.InGame.InGameUIRoot));
    w.Step(3);
    EXPECT_NE(classic.MovingFloor()->transform().Position(), floor) << "and slides on";
}

TEST(HudTest, OnlyARunInPlayCanBePaused) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Classic);
    // Sets the state by hand instead of playing a miss. ShowPause() must then leave both the state
    // and the pause screen alone.
    w.controller().CurrentState = GameState::EndingGame;  // a failed drop on its way out
    ui.ShowPause();
    EXPECT_EQ(w.controller().CurrentState, GameState::EndingGame);
    EXPECT_FALSE(Shown(ui.Pause.PauseUIRoot));
}

// The clock counts play time only: it stands still on the pause screen and through the resume
// countdown, so a pause never costs a Timer run its time.
TEST(HudTest, TheTimerClockStandsStillWhilePlayDoes) {
    ScreensWorld w;
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    w.StartRun(GameMode::Timer);
    ui.GameTime = 7.7f;
    w.Step();
    // Read after a frame has run, so that time and label belong together when both are compared
    // after the pause.
    const float left = ui.GameTime;
    const std::string shown = TextOf(ui.InGame.InGameTimerLabel);
    ui.ShowPause();
    w.StepSeconds(10.0);
    // Compared exactly, since even one frame of play would take off 1/60 s.
    EXPECT_EQ(ui.GameTime, left) << "a 10 s pause";
    ui.UnPause();
    ASSERT_TRUE(w.StepUntil([&] { return gc.CurrentState == GameState::InGame; }, 200));
    EXPECT_EQ(ui.GameTime, left) << "the 3-2-1 countdown";
    EXPECT_EQ(TextOf(ui.InGame.InGameTimerLabel), shown);
    w.StepSeconds(1.0);
    EXPECT_NEAR(ui.GameTime, left - 1.0f, 0.05f) << "and runs on with play";

    // Minimised (or left for another window): the run pauses, and so does the clock.
    const float before = ui.GameTime;
    // `before` was read ahead of these two frames and must still match exactly, so the frame that
    // notices the lost window may not take time off the clock either.
    w.input().SetBackground(true);
    w.Step(2);
    EXPECT_EQ(gc.CurrentState, GameState::InPause);
    w.StepSeconds(5.0);
    EXPECT_EQ(ui.GameTime, before);

    // Time that runs out in play still ends the run.
    w.input().SetBackground(false);
    // The window has to be back before this call, as being away during the countdown returns the
    // run to the pause screen.
    ui.UnPause();
    ASSERT_TRUE(w.StepUntil([&] { return gc.CurrentState == GameState::InGame; }, 200));
    ui.GameTime = 0.01f;
    w.Step(2);
    EXPECT_EQ(gc.CurrentState, GameState::EndingGame);
}

// Losing the window (another window takes the keyboard, or it is minimised) pauses a run in
// play, and brings a resume countdown back to the pause screen; the player resumes on return.
TEST(HudTest, LeavingTheWindowPausesTheRun) {
    ScreensWorld w;
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    // Away on the home screen: nothing to pause.
    w.input().SetBackground(true);
    w.Step(2);
    EXPECT_EQ(gc.CurrentState, GameState::Home);
    EXPECT_FALSE(Shown(ui.Pause.PauseUIRoot));
    w.input().SetBackground(false);
    w.Step();

    w.StartRun(GameMode::Classic);
    w.input().SetBackground(true);
    w.Step(2);
    EXPECT_EQ(gc.CurrentState, GameState::InPause);
    EXPECT_TRUE(Shown(ui.Pause.PauseAction));
    w.input().SetBackground(false);
    w.StepSeconds(1.0);
    EXPECT_EQ(gc.CurrentState, GameState::InPause) << "coming back does not resume by itself";

    ui.UnPause();
    // Halfway through the countdown, so that leaving the window interrupts it while a digit is
    // showing.
    w.StepSeconds(1.5);
    w.input().SetBackground(true);
    w.Step(2);
    EXPECT_TRUE(Shown(ui.Pause.PauseAction)) << "the countdown gives way to the pause screen";
    EXPECT_EQ(TextOf(ui.Pause.UnPauseTimer), "");
    // Longer than the 1.5 s the countdown had left, so one that was hidden but still running would
    // have resumed the run by now.
    w.StepSeconds(3.0);
    EXPECT_EQ(gc.CurrentState, GameState::InPause);
}

}  // namespace
}  // namespace hr::test
