// One whole Classic loop played through the screens with taps and clicks, as a player would.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

// Puts the sliding floor `offset` away from the floor it lands on, along its axis.
void Aim(StackOriginal& e, float offset) {
    Transform& t = e.MovingFloor()->transform();
    glm::vec3 p = t.LocalPosition();
    if (e.isMoveOnX) {
        p.x = e.lastTilePosition.x + offset;
    } else {
        p.z = e.lastTilePosition.z + offset;
    }
    t.SetLocalPosition(p);
}

TEST(JourneyTest, HomeRunPauseMissOfferResultAndHomeAgainWithTheBalancePaid) {
    test::ScreensWorld w;
    GameController& gc = w.controller();
    ASSERT_EQ(gc.CurrentState, GameState::Home);

    w.Click("CLASSIC Mode");
    w.StepSeconds(2.6);  // the camera intro
    ASSERT_EQ(gc.CurrentState, GameState::InGame);
    StackOriginal& e = w.classic();
    e.tileSpeed = 0.0f;

    // Three perfect floors: 3 floor coins and two combo steps.
    for (int i = 0; i < 3; ++i) {
        Aim(e, 0.0f);
        w.TapPlayArea();
        w.Step(2);
        e.tileSpeed = 0.0f;
    }
    EXPECT_EQ(gc.CurrentScore(), 3);
    EXPECT_EQ(test::TextOf(w.ui().InGame.InGameScore), "3");

    w.Click("Pause Button");
    EXPECT_EQ(gc.CurrentState, GameState::InPause);
    w.StepSeconds(1.0);  // the buttons rise into place
    w.Click("Resume");
    w.StepSeconds(3.1);
    EXPECT_EQ(gc.CurrentState, GameState::InGame);

    // A miss brings the offer after 2 s; taking it goes on at once.
    Aim(e, 3.6f);
    w.TapPlayArea();
    w.Step(2);
    w.StepSeconds(2.1);
    ASSERT_TRUE(test::Shown(w.ui().SecondChance.SecondChanceUIRoot));
    w.StepSeconds(0.5);  // the offer's pop-in, during which its buttons rest
    w.Click("Continue Button");
    EXPECT_EQ(gc.CurrentState, GameState::InGame);

    // A second miss ends the run: no offer, the result screen pays the run's coins. Taps
    // count once the floor put back is in place.
    w.StepSeconds(0.6);
    e.tileSpeed = 0.0f;
    Aim(e, 3.6f);
    w.TapPlayArea();
    w.Step(2);
    EXPECT_EQ(gc.CurrentState, GameState::EndGame);
    EXPECT_TRUE(test::Shown(w.ui().Result.ResultUIRoot));
    EXPECT_EQ(gc.MyCoins(), 3 + 2 * 10);
    w.StepSeconds(3.5);
    EXPECT_EQ(test::TextOf(w.ui().Result.ResultTotalCoins), "<sprite=0>23");

    w.Click("Home Button");
    w.WaitForReload();
    w.StepSeconds(0.5);
    EXPECT_EQ(gc.CurrentState, GameState::Home);
    EXPECT_TRUE(test::Shown(w.ui().Home.HomeUIRoot));
    EXPECT_EQ(test::TextOf(w.ui().Home.HomeCoins), "<sprite=0> 23");
}

}  // namespace
}  // namespace hr
