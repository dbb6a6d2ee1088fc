/*
 * Starts coroutines and a repeating call on a stepped world and checks when they run, resume and
 * stop. Runner leaves its progress in plain fields, so a test advances the world by a known number
 * of frames and compares those fields before and after.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

class Runner : public ComponentOf<Runner> {
public:
    std::uint64_t resumedFrame = 0;
    int steps = 0;
    Routine Wait(float seconds) {
        co_await WaitSeconds(seconds);
        resumedFrame = Time::FrameCount();
    }
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
};

TEST(RoutineTest, WaitTwoSecondsAtSixtyHertzResumesOnThe120thFrame) {
    test::TestWorld tw;
    tw.Step();  // frame 1
    Runner& r = tw.world().CreateObject("R").AddComponent<Runner>();
    const std::uint64_t started = Time::FrameCount();
    r.StartRoutine(r.Wait(2.0f));
    // One step short of the 120 that two seconds take, the field must still hold its initial 0.
    tw.Step(119);
    EXPECT_EQ(r.resumedFrame, 0u);
    tw.Step();
    EXPECT_EQ(r.resumedFrame, started + 120);
}

TEST(RoutineTest, FirstStepRunsAtOnceAndRoutinesStopWithOwnerOrHandle) {
    test::TestWorld tw;
    Runner& a = tw.world().CreateObject("A").AddComponent<Runner>();
    Runner& b = tw.world().CreateObject("B").AddComponent<Runner>();
    a.StartRoutine(a.Forever());
    RoutineHandle hb = b.StartRoutine(b.Forever());
    EXPECT_EQ(a.steps, 1) << "runs up to its first wait inside StartRoutine";
    tw.Step(3);
    // One pass ran inside StartRoutine and one in each of the three frames, so 1 + 3.
    EXPECT_EQ(a.steps, 4);
    b.StopRoutine(hb);
    const int bSteps = b.steps;
    a.gameObject().SetActive(false);  // deactivation stops its routines
    tw.Step(3);
    EXPECT_EQ(a.steps, 4);
    EXPECT_EQ(b.steps, bSteps);

    Runner& c = tw.world().CreateObject("C").AddComponent<Runner>();
    c.StartRoutine(c.Forever());
    Destroy(c.gameObject());
    tw.Step(2);
    // Covers all three ways to stop: by handle, by deactivation and by destruction.
    EXPECT_EQ(tw.world().RoutineCount(), 0u);
}

TEST(RoutineTest, RepeatingCallRunsAtOnceThenEveryInterval) {
    test::TestWorld tw;
    Runner& r = tw.world().CreateObject("R").AddComponent<Runner>();
    int calls = 0;
    r.InvokeRepeating([&] { ++calls; }, 0.0f, 1.0f);
    EXPECT_EQ(calls, 1);
    tw.StepSeconds(3.0);
    // One call at once, then one at each of the three whole seconds.
    EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace hr
