/*
 * Checks the easing curves as plain functions, then runs tweens on a new world for each test and
 * reads the target's transform back. Setting a tween up moves nothing; values change as the world
 * steps, sixty steps to a second, while Goto applies its value inside the call. Callbacks write to
 * locals captured by reference, so a test sees both how often and in what order they ran.
 * ActiveCount takes no world and is compared with exact totals, so those tests count on no other
 * tween being alive.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

TEST(EaseTest, EveryEaseMapsZeroToZeroAndOneToOne) {
    // The list is kept by hand: a new Ease is not checked until it is added here.
    const Ease all[] = {Ease::Linear,  Ease::InQuad,  Ease::OutQuad,   Ease::InOutQuad,
                        Ease::InSine,  Ease::OutSine, Ease::InOutSine, Ease::InExpo,
                        Ease::OutExpo, Ease::InBack,  Ease::OutBack,   Ease::OutBounce,
                        Ease::Flash,   Ease::InFlash, Ease::OutFlash};
    for (Ease e : all) {
        // Puts the ease's number into a failure message, since the expectations below are shared
        // by the whole list.
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f);
        // Just short of the end it is close to 1 (no jump on the last frame).
        EXPECT_NEAR(EaseValue(e, 0.999f), 1.0f, 0.05f);
    }
    // The back eases leave the range 0 to 1 on purpose, so a clamp on the eased value would break
    // them.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots";
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f) << "InBack pulls back first";
    EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
    // The flash family swings past its straight path both ways while it travels.
    bool above = false, below = false;
    // The flags latch, so one sample on each side is enough. The 0.02 margin keeps rounding from
    // counting as a swing.
    for (float t = 0.01f; t < 1.0f; t += 0.01f) {
        above = above || EaseValue(Ease::Flash, t) > t + 0.02f;
        below = below || EaseValue(Ease::Flash, t) < t - 0.02f;
    }
    EXPECT_TRUE(above && below);
}

class TweenTest : public ::testing::Test {
protected:
    // Must stay above obj: members are initialised in the order they are declared, and obj is
    // created in this world.
    test::TestWorld tw;
    GameObject& obj = tw.world().CreateObject("Target");
};

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnce) {
    int completed = 0;
    Tweens::LocalMove(obj.transform(), {6, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, 0.0f);
    // 30 steps are 0.5 s, half of the 1 s duration, so a linear run from 0 to 6 stands at 3.
    tw.Step(30);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 3.0f, 1e-4f);
    tw.Step(30);
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, 6.0f);
    EXPECT_EQ(completed, 1);
    // Steps past the end show that completion does not fire again and that the tween has left the
    // active list.
    tw.Step(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceRunsInsertedTweensAndCallbacksOnTime) {
    std::vector<std::string> order;
    Sequence seq = Tweens::MakeSequence(obj);
    // The child starts at 0.5 s and lasts 2 s, so the sequence ends at 2.5 s. The steps below stop
    // at 0.5, 1.0, 2.45 and 2.5 s, on or just before each event.
    seq.Insert(0.5f, Tweens::Move(obj.transform(), {2, 0, 0}, 2.0f))
        .InsertCallback(1.0f, [&] { order.push_back("mid"); })
        .OnComplete([&] { order.push_back("done"); });
    tw.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(obj.transform().Position().x, 0.0f);
    tw.StepSeconds(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"mid"}));
    tw.StepSeconds(1.45);
    EXPECT_TRUE(order.size() == 1) << "not done before 2.5 s";
    tw.StepSeconds(0.05);
    EXPECT_EQ(order, (std::vector<std::string>{"mid", "done"}));
    EXPECT_FLOAT_EQ(obj.transform().Position().x, 2.0f);
}

// A tween of a sequence that ends first stays with its sequence until the sequence ends.
TEST_F(TweenTest, SequenceOutlivesAChildThatEndsFirst) {
    int done = 0;
    Sequence seq = Tweens::MakeSequence(obj);
    seq.Insert(0.0f, Tweens::LocalMoveX(obj.transform(), 1.0f, 0.2f))
        .Insert(0.0f, Tweens::ScaleX(obj.transform(), 2.0f, 1.0f))
        .OnComplete([&] { ++done; });
    // At 0.5 s the 0.2 s move is over while the 1 s scale is still under way.
    tw.Step(30);
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, 1.0f);
    EXPECT_LT(obj.transform().LocalScale().x, 2.0f);
    tw.Step(40);
    EXPECT_FLOAT_EQ(obj.transform().LocalScale().x, 2.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Goto puts a tween where it would be after that long, at once, and it runs on from there.
TEST_F(TweenTest, GotoJumpsIntoARunAndItCarriesOn) {
    Tween loop = Tweens::LocalMoveX(obj.transform(), 10.0f, 2.0f)
                     .SetEase(Ease::Linear)
                     .SetDelay(1.0f)
                     .SetLoops(-1, LoopType::Restart);
    loop.Goto(0.5f);
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, 0.0f) << "still in its delay";
    // Goto counts the delay: 2 s less 1 s of delay is 1 s into a 2 s loop, half of the way to 10.
    loop.Goto(2.0f);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 5.0f, 1e-4f) << "applied at once";
    EXPECT_FLOAT_EQ(loop.Elapsed(), 2.0f);
    tw.Step(30);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 7.5f, 1e-3f);
    EXPECT_NEAR(loop.Elapsed(), 2.5f, 1e-3f);
    // 6.5 s less the delay is 5.5 s: two whole loops of 2 s and 1.5 s of the next, so 0.75 of 10.
    loop.Goto(6.5f);  // the third loop, three quarters in: loops start again from the start
    EXPECT_NEAR(obj.transform().LocalPosition().x, 7.5f, 1e-3f);

    GameObject& other = tw.world().CreateObject("Other");
    int completed = 0;
    Tween once = Tweens::ScaleX(other.transform(), 3.0f, 1.0f).OnComplete([&] { ++completed; });
    // No step follows, so the end value and the completion callback must both come from within
    // this call.
    once.Goto(5.0f);
    EXPECT_FLOAT_EQ(other.transform().LocalScale().x, 3.0f);
    EXPECT_EQ(completed, 1) << "past its end it ends";
    // The handle outlives its tween and can still be asked: it reports inactive and an elapsed
    // time of 0.
    EXPECT_FALSE(once.IsActive());
    EXPECT_FLOAT_EQ(once.Elapsed(), 0.0f);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthAndSingleYoyoStaysAtEnd) {
    // Each loop is one leg: scale 1 to 3 in the first second, back to 1 in the next, so 2 at 1.5
    // s.
    Tweens::ScaleX(obj.transform(), 3.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    tw.Step(60);
    EXPECT_NEAR(obj.transform().LocalScale().x, 3.0f, 1e-3f);
    tw.Step(30);
    EXPECT_NEAR(obj.transform().LocalScale().x, 2.0f, 1e-3f);
    tw.Step(30);
    EXPECT_NEAR(obj.transform().LocalScale().x, 1.0f, 1e-3f);

    GameObject& other = tw.world().CreateObject("Other");
    // One loop is the outward leg alone. It ends after 30 steps, and the scale must not return to
    // 1.
    Tweens::Scale(other.transform(), 1.05f, 0.5f).SetLoops(1, LoopType::Yoyo);
    tw.Step(40);
    EXPECT_FLOAT_EQ(other.transform().LocalScale().x, 1.05f);
}

TEST_F(TweenTest, TweensDieWithTheirTargetAndCanBePausedByTarget) {
    GameObject& doomed = tw.world().CreateObject("Doomed");
    Tweens::LocalMove(doomed.transform(), {1, 1, 1}, 5.0f).SetLoops(-1);
    Tween t = Tweens::LocalMove(obj.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    tw.Step(11);
    Destroy(doomed);
    // Pause returns how many tweens it paused. The endless one has another target and is not among
    // them.
    EXPECT_EQ(Tweens::Pause(obj), 1);
    const float x = obj.transform().LocalPosition().x;
    tw.Step(10);
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, x);
    // A paused tween still counts as active, so the 1 here is t.
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "the endless tween went with its target";
    Tweens::Play(obj);
    tw.Step(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, 10.0f);
}

// A tween whose callbacks use a component other than its target's ends with that component.
TEST_F(TweenTest, AnOwnedTweenEndsWithItsOwnerWithoutItsCallbacks) {
    struct Holder : ComponentOf<Holder> {};
    Holder& doomed = tw.world().CreateObject("Doomed").AddComponent<Holder>();
    Holder& kept = tw.world().CreateObject("Kept").AddComponent<Holder>();
    int doomedCalls = 0;
    int keptCompletions = 0;
    // The target obj lives through the whole test, so only the loss of the owner can stop this
    // tween.
    Tween owned = Tweens::LocalMoveX(obj.transform(), 1.0f, 1.0f)
                      .SetOwner(doomed)
                      .OnUpdate([&] { ++doomedCalls; })
                      .OnComplete([&] { ++doomedCalls; });
    Sequence sequence = Tweens::MakeSequence(obj);
    // The owner set on the sequence covers its child too: the scale must stop short of 2.
    sequence.Insert(0.0f, Tweens::ScaleX(obj.transform(), 2.0f, 1.0f))
        .AppendCallback([&] { ++doomedCalls; })
        .SetOwner(doomed)
        .OnComplete([&] { ++doomedCalls; });
    GameObject& other = tw.world().CreateObject("Other");
    Tweens::MoveY(other.transform(), 1.0f, 1.0f).SetOwner(kept).OnComplete([&] {
        ++keptCompletions;
    });
    tw.Step(10);
    Destroy(doomed.gameObject());
    tw.Step();  // removed at the end of this frame
    // Updates may still run in the frame of the removal, so the count is taken only after it.
    const int atRemoval = doomedCalls;
    const float x = obj.transform().LocalPosition().x;
    // 81 steps in all, well past the 1 s at which both owned runs would have completed.
    tw.Step(70);
    EXPECT_EQ(doomedCalls, atRemoval) << "no update or completion after the owner went";
    EXPECT_FALSE(owned.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, x);
    EXPECT_LT(obj.transform().LocalScale().x, 2.0f);
    EXPECT_EQ(keptCompletions, 1) << "an owner that stays lets its tween finish";
    EXPECT_FLOAT_EQ(other.transform().Position().y, 1.0f);
}

TEST_F(TweenTest, RotationTakesTheShorterWayAndKeepsAWritten180) {
    obj.transform().SetLocalEulerAngles({0, 350, 0});
    Tweens::LocalRotate(obj.transform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    // From 350 the shorter way to 10 is 20 degrees up, so halfway reads 360; the angle is not
    // wrapped to 0.
    tw.Step(30);
    EXPECT_NEAR(obj.transform().LocalEulerAngles().y, 360.0f, 1e-3f) << "through 0, not 180";

    GameObject& hinge = tw.world().CreateObject("Hinge");
    // Both ways are equally long here, so the written sign decides: halfway is -90, not 90.
    Tweens::LocalRotate(hinge.transform(), {0, 0, -180}, 1.0f).SetEase(Ease::Linear);
    tw.Step(30);
    EXPECT_NEAR(hinge.transform().LocalEulerAngles().z, -90.0f, 1e-3f);
    tw.Step(30);
    // And back about the same axis it came.
    Tweens::LocalRotate(hinge.transform(), {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
    tw.Step(30);
    EXPECT_NEAR(hinge.transform().LocalEulerAngles().z, -90.0f, 1e-3f);
}

TEST_F(TweenTest, IntegerCountStepsInWholeNumbersAndPunchSettlesBack) {
    int value = 100;
    std::vector<int> seen;
    Tweens::Int(
        obj, [&] { return value; }, [&](int v) { value = v; }, 112, 2.0f)
        .OnUpdate([&] { seen.push_back(value); });
    Tweens::PunchScale(obj.transform(), {1.05f, 1.05f, 1.05f}, 0.5f, 1, 0.5f);
    // 8 steps are about 0.13 s, when the punch has added more than 0.5 to the starting scale of 1.
    tw.Step(8);
    EXPECT_GT(obj.transform().LocalScale().x, 1.5f);
    tw.Step(112);
    EXPECT_EQ(value, 112);
    // Equal neighbours count as sorted, which matters because many frames share each whole number
    // from 100 to 112.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(obj.transform().LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace hr
