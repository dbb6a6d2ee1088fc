#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

using test::PutAt;
using test::ScreensWorld;
using test::Shown;

class SecondChanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.StartRun(GameMode::Classic);
        w.MissDrop();
        ASSERT_EQ(gc().CurrentState, GameState::EndingGame);
    }
    GameController& gc() { return w.controller(); }
    UIController& ui() { return w.ui(); }
    // The offer comes 2 s after the miss, once the falling copy has played.
    void WaitForOffer() {
        w.StepSeconds(1.9);
        ASSERT_FALSE(Shown(ui().SecondChance.SecondChanceUIRoot));
        w.StepSeconds(0.2);
        ASSERT_TRUE(Shown(ui().SecondChance.SecondChanceUIRoot));
    }
    ScreensWorld w;
};

TEST_F(SecondChanceTest, AnUntouchedOfferExpiresAfterFiveSecondsIntoTheResultScreen) {
    WaitForOffer();
    EXPECT_EQ(gc().CurrentState, GameState::EndingGame) << "the state stays while it is open";
    w.StepSeconds(2.5);
    EXPECT_NEAR(ui().SecondChance.SecondChanceTimerValue->FillAmount(), 0.5f, 0.05f);
    EXPECT_NEAR(ui().SecondChanceTimer(), ui().SecondChance.SecondChanceTimerValue->FillAmount(),
                1e-6f);
    w.StepSeconds(2.3);
    EXPECT_TRUE(Shown(ui().SecondChance.SecondChanceUIRoot));
    EXPECT_FALSE(Shown(ui().Result.ResultUIRoot));
    w.StepSeconds(0.3);
    EXPECT_FALSE(Shown(ui().SecondChance.SecondChanceUIRoot));
    EXPECT_EQ(gc().CurrentState, GameState::EndGame);
    EXPECT_TRUE(Shown(ui().Result.ResultUIRoot));
}

TEST_F(SecondChanceTest, DecliningEndsTheRunAtOnce) {
    WaitForOffer();
    w.StepSeconds(0.6);  // the pop-in has ended
    w.Click("Give Up Button");
    EXPECT_FALSE(Shown(ui().SecondChance.SecondChanceUIRoot));
    EXPECT_EQ(gc().CurrentState, GameState::EndGame);
    EXPECT_TRUE(Shown(ui().Result.ResultUIRoot));
}

TEST_F(SecondChanceTest, AcceptingContinuesAtOnceAndASecondMissHasNoOffer) {
    WaitForOffer();
    w.StepSeconds(0.6);
    const int score = gc().CurrentScore();
    w.Click("Continue Button");
    EXPECT_FALSE(Shown(ui().SecondChance.SecondChanceUIRoot));
    EXPECT_EQ(gc().CurrentState, GameState::InGame);
    EXPECT_EQ(gc().CurrentCombo(), 0);
    EXPECT_EQ(gc().CurrentScore(), score);
    EXPECT_EQ(w.classic().SecondChanceCount, 0);

    // The countdown stopped with the choice: its end brings no result screen.
    const float left = ui().SecondChanceTimer();
    w.StepSeconds(5.5);
    EXPECT_FLOAT_EQ(ui().SecondChanceTimer(), left);
    EXPECT_EQ(gc().CurrentState, GameState::InGame);
    EXPECT_FALSE(Shown(ui().Result.ResultUIRoot));

    w.MissDrop();
    EXPECT_EQ(gc().CurrentState, GameState::EndGame);
    EXPECT_TRUE(Shown(ui().Result.ResultUIRoot));
    w.StepSeconds(2.5);
    EXPECT_FALSE(Shown(ui().SecondChance.SecondChanceUIRoot));
}

// A double click on CONTINUE: the second press lands where the offer was, on the play area,
// while the missed floor is only coming back. It drops nothing; the first tap once the floor is
// in place does.
TEST_F(SecondChanceTest, ADoubleClickOnContinueKeepsTheRestoredFloor) {
    WaitForOffer();
    w.StepSeconds(0.6);
    const glm::vec2 button = ScreensWorld::ScreenPoint(*GameObject::Find("Continue Button"));
    w.Tap(button);
    w.Step(2);
    ASSERT_EQ(gc().CurrentState, GameState::InGame);
    w.Step(3);  // 80 ms after the first press
    w.Tap(button);
    w.Step(2);
    EXPECT_EQ(gc().CurrentState, GameState::InGame) << "the second chance is still being used";
    EXPECT_EQ(gc().CurrentScore(), 0);

    StackOriginal& e = w.classic();
    w.StepSeconds(0.5);  // the floor has grown back
    e.tileSpeed = 0.0f;
    PutAt(e, e.isMoveOnX ? e.lastTilePosition.x : e.lastTilePosition.z);
    w.TapPlayArea();
    w.Step(2);
    EXPECT_EQ(gc().CurrentScore(), 1);
}

// The offer is a dialog for the keys: Enter and Space take it, Escape declines; neither acts
// while it pops in, and Space does not reach the play area beneath it.
TEST_F(SecondChanceTest, KeysTakeOrDeclineTheSettledOffer) {
    WaitForOffer();
    w.input().PressKey(Key::Space);
    w.Step(2);
    EXPECT_TRUE(Shown(ui().SecondChance.SecondChanceUIRoot)) << "still popping in";
    w.StepSeconds(0.5);
    w.input().PressKey(Key::Enter);
    w.Step(2);
    EXPECT_FALSE(Shown(ui().SecondChance.SecondChanceUIRoot));
    EXPECT_EQ(gc().CurrentState, GameState::InGame);
    EXPECT_EQ(gc().CurrentScore(), 0) << "the key took the offer and dropped nothing";
}

}  // namespace
}  // namespace hr
