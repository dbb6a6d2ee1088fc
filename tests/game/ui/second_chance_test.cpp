#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

using test::ScreensWorld;
using test::Shown;

class SecondChanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.StartRun(0);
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

}  // namespace
}  // namespace hr
