/*
 * Plays the Pro and Timer engines in the real scene and checks how each differs in judging a drop,
 * paying for it and ending a run. A test starts its mode with StartMode, which freezes the sliding
 * floor, sets the floor with PutAt, and then drops it. Calling PlaceIt directly tests the verdict
 * alone, while a tap followed by two steps goes through input and the controller, so coins, events
 * and game state change too.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "tests/game/game_harness.h"

namespace hr {
namespace {

using test::GameWorld;

// Puts the controller in play and clears the last run before the engine starts, and sets the mode
// after that, in the same order as the harness starts Classic. The engine type and the mode must
// be passed as a matching pair.
template <typename Engine>
Engine& StartMode(GameWorld& gw, GameMode mode) {
    GameController& gc = gw.controller();
    gc.CurrentState = GameState::InGame;
    gc.ResetGame();
    Engine& e = *gw.stack().GetComponent<Engine>();
    e.StartGame();
    gc.CurrentGameMode = mode;
    e.tileSpeed = 0.0f;  // floors stay where the test puts them
    return e;
}

// Moves the floor only along the axis it slides on, which alternates between drops. The value is a
// position, not an offset, so it equals the offset only while the tower stands at 0 on that axis.
void PutAt(StackEngine& e, float v) {
    Transform& t = e.MovingFloor()->transform();
    glm::vec3 p = t.LocalPosition();
    (e.isMoveOnX ? p.x : p.z) = v;
    t.SetLocalPosition(p);
}

TEST(ProTest, WiderMarginPlacesWholeAndFurtherOffEnds) {
    // Each offset gets a new world, so both are judged as a first drop onto an untouched tower.
    // With 0.18 failing below, the limit is pinned between 0.175 and 0.18.
    for (float off : {0.175f, 0.15f}) {
        GameWorld gw;
        StackPro& e = StartMode<StackPro>(gw, GameMode::Pro);
        PutAt(e, off);
        GameObject& floor = *e.MovingFloor();
        ASSERT_TRUE(e.PlaceIt()) << off;
        EXPECT_FLOAT_EQ(floor.transform().LocalPosition().x, 0.0f) << "snapped into line";
        EXPECT_EQ(floor.transform().LocalScale(), glm::vec3(3.5f, 1.0f, 3.5f)) << "never cut";
    }
    GameWorld gw;
    StackPro& e = StartMode<StackPro>(gw, GameMode::Pro);
    PutAt(e, 0.18f);
    EXPECT_FALSE(e.PlaceIt());
}

TEST(ProTest, EveryFloorIsACombo) {
    GameWorld gw;
    StackPro& e = StartMode<StackPro>(gw, GameMode::Pro);
    GameController& gc = gw.controller();
    std::vector<int> coins;
    for (int i = 0; i < 4; ++i) {
        PutAt(e, 0.0f);
        gw.TapPlayArea();
        gw.Step(2);
        coins.push_back(gc.CurrentCoins);
    }
    // The first floor pays 1 coin. From the second on, each pays 1 for the floor and 10 for the
    // combo: 1 + 11 = 12, then 23, then 34. The combo counter still includes the first floor,
    // hence 4.
    EXPECT_EQ(coins, (std::vector<int>{1, 12, 23, 34}));
    EXPECT_EQ(gc.CurrentCombo(), 4);
    EXPECT_EQ(gc.CurrentScore(), 4);
}

TEST(ProTest, AMissIsKnockedOffAndTheRunEndsTwoSecondsLater) {
    GameWorld gw;
    StackPro& e = StartMode<StackPro>(gw, GameMode::Pro);
    GameObject& floor = *e.MovingFloor();
    PutAt(e, 0.0f);
    // Moving the remembered tile instead of the floor gives a clear miss while the floor stays at
    // exactly 0, the boundary case for the direction of the push.
    e.lastTilePosition = {1.0f, 0.0f, 0.0f};  // the floor at x = 0 misses by 1
    gw.TapPlayArea();
    gw.Step(2);
    ASSERT_EQ(gw.controller().CurrentState, GameState::EndingGame);
    Rigidbody* body = floor.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_LT(body->Velocity().x, 0.0f) << "x = 0 is not above 0: pushed toward -X";
    gw.Step(29);  // the tilt's half second, counted from the frame of the miss
    // A turn by an angle a about Z takes the up vector to (-sin a, cos a, 0), so atan2(-x, y)
    // gives the angle back: 30 degrees gives (-0.5, 0.866).
    const glm::vec3 up = floor.transform().Rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-up.x, up.y)), 30.0f, 1.0f) << "tilted to (0, 0, 30)";
    gw.TapPlayArea();  // taps change nothing meanwhile
    // About half a second has passed, so this reaches roughly 1.9 seconds, just short of the
    // two-second end, and the next 0.2 goes past it.
    gw.StepSeconds(1.4);
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndingGame);
    gw.StepSeconds(0.2);
    EXPECT_NE(gw.controller().CurrentState, GameState::EndingGame);
    EXPECT_TRUE(e.isDead);
}

TEST(TimerTest, PerfectDropWinsTimeBeforeItsComboAndCutsWinNothing) {
    GameWorld gw;
    StackTimer& e = StartMode<StackTimer>(gw, GameMode::Timer);
    test::Recorder rec;
    Subscription t = GameController::OnGetTimeBonus.Subscribe(rec.Hook("time"));
    Subscription c = GameController::OnStackCombo.Subscribe(rec.Hook("combo"));
    for (int i = 0; i < 2; ++i) {
        PutAt(e, 0.0f);
        gw.TapPlayArea();
        gw.Step(2);
    }
    // The first perfect drop wins time only; the second wins time and then a combo. Both hooks
    // write to one list, which is what makes their order visible.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"time", "time", "combo"}));
    rec.calls.clear();
    PutAt(e, 0.5f);
    gw.TapPlayArea();
    gw.Step(2);
    EXPECT_TRUE(rec.calls.empty());
}

TEST(TimerTest, AMissOnlyTellsTheClockAndEndTimeDropsTheSlidingFloor) {
    GameWorld gw;
    StackTimer& e = StartMode<StackTimer>(gw, GameMode::Timer);
    int ends = 0;
    Subscription s = GameController::OnTimerModeEnd.Subscribe([&] { ++ends; });
    PutAt(e, 3.5f);
    gw.TapPlayArea();
    gw.Step(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(gw.controller().CurrentState, GameState::InGame) << "the clock ends the run";
    EXPECT_FALSE(SFXPlayer::Instance()->FailedSFX->IsPlaying()) << "no sound yet";

    GameObject& floor = *e.MovingFloor();
    gw.controller().SetCurrentScore(7);
    // The test stands in for the clock here, since the miss itself left the run going.
    e.EndTime();
    EXPECT_TRUE(SFXPlayer::Instance()->FailedSFX->IsPlaying());
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndingGame);
    EXPECT_NE(floor.GetComponent<Rigidbody>(), nullptr) << "the floor falls, never dropped";
    // The score of 7 set above becomes the best only if the ending is allowed to finish, so the
    // wait runs just past two seconds.
    gw.StepSeconds(2.1);
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndGame);
    EXPECT_EQ(gw.controller().CurrentBestScore(), 7);
    gw.controller().CurrentGameMode = GameMode::Classic;
    EXPECT_EQ(gw.controller().CurrentBestScore(), 0) << "Timer best is kept apart";
}

}  // namespace
}  // namespace hr
