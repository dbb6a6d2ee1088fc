/*
 * Checks the rules of the classic tower: cutting, combos, the ring of reused floors, second
 * chances, rubble and the burst. Some tests set the moving floor's position and call PlaceIt
 * directly, which shows one drop without a frame passing; others tap and step frames, so that
 * score, state and events follow as in play. The outcome of a drop depends on state that the tests
 * read and sometimes write: stackBound is the size still standing, lastTilePosition the floor
 * below, and isMoveOnX the slide axis.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_harness.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using test::GameWorld;

// The face is chosen by a pointer to member, so one helper serves all sides. It returns a
// reference to the material, and a test can therefore change the face as well as read it.
Material& Face(GameObject& floor, ObjectRef<MeshRenderer> Building::*face) {
    return (floor.GetComponent<Building>()->*face)->GetMaterial();
}

std::vector<GameObject*> Rubble(World& w) {
    std::vector<GameObject*> out;
    for (GameObject* o : w.Objects()) {
        // Templates and pieces with a parent are skipped, leaving the loose pieces that cuts have
        // dropped. The pointers are plain, so they hold only until a piece is destroyed.
        if (o->Name() == "Ruble" && !o->IsTemplate() && o->transform().Parent() == nullptr) {
            out.push_back(o);
        }
    }
    return out;
}

class ClassicTest : public ::testing::Test {
protected:
    void SetUp() override { gw.StartClassic(); }
    // Puts the sliding floor at `x` (or z) on its axis without letting a frame pass.
    void Slide(float v) {
        // The value is a local coordinate, not a distance from the floor below, and the axis is
        // the one in use at the moment of the call. Once the tower has moved off centre, zero is
        // no longer a perfect drop.
        StackOriginal& e = gw.classic();
        Transform& t = e.MovingFloor()->transform();
        glm::vec3 p = t.LocalPosition();
        (e.isMoveOnX ? p.x : p.z) = v;
        t.SetLocalPosition(p);
    }
    GameWorld gw;
};

TEST_F(ClassicTest, StartPreparesChild13OnTopOfChild0) {
    StackOriginal& e = gw.classic();
    // The ring has 14 entries, 0 to 13, and is used downwards: 13 slides, 0 is the top of the
    // tower and 1 lies below that.
    EXPECT_EQ(e.stackIndex, 13);
    EXPECT_EQ(e.movingTile.Get(), &gw.stack().transform().GetChild(13).gameObject());
    EXPECT_EQ(e.topTile.Get(), &gw.stack().transform().GetChild(0).gameObject());
    EXPECT_EQ(e.secondTile.Get(), &gw.stack().transform().GetChild(1).gameObject());
    EXPECT_EQ(e.SecondChanceCount, 1);
}

TEST_F(ClassicTest, WorkedCutAlongXAndItsMirror) {
    struct Case {
        float x;
        float rubbleX;
        glm::vec2 offset;
    };
    // At x = 1 the floor spans -0.75 to 2.75 and the one below ends at 1.75. So 2.5 stays, centred
    // at 0.5, and a piece 1 wide falls, centred at 2.25. The texture keeps 2.5 / 3.5, rounded to
    // 0.71. Each case needs its own world, as a drop changes the bound and the axis.
    for (const Case c : {Case{1.0f, 2.25f, {0.29f, 0.0f}}, Case{-1.0f, -2.25f, {0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.x);
        GameWorld w;
        w.StartClassic();
        StackOriginal& e = w.classic();
        GameObject& floor = *e.MovingFloor();
        floor.transform().SetLocalPosition({c.x, 0.8f, 0.0f});
        ASSERT_TRUE(e.PlaceIt());
        EXPECT_NEAR(e.stackBound.x, 2.5f, 1e-5f);
        EXPECT_NEAR(e.stackBound.y, 3.5f, 1e-5f);
        const Material& front = Face(floor, &Building::FrontRenderer);
        EXPECT_NEAR(front.TextureScale().x, 0.71f, 1e-6f);
        EXPECT_NEAR(front.TextureScale().y, 1.0f, 1e-6f);
        EXPECT_NEAR(front.TextureOffset().x, c.offset.x, 1e-6f);
        const std::vector<GameObject*> rubble = Rubble(w.world());
        ASSERT_EQ(rubble.size(), 1u);
        test::ExpectVec(rubble[0]->transform().LocalPosition(), {c.rubbleX, 0.8f, 0.0f});
        test::ExpectVec(rubble[0]->transform().LocalScale(), {1.0f, 3.5f, 3.5f});
        test::ExpectVec(floor.transform().LocalPosition(), {c.x / 2.0f, 0.8f, 0.0f});
        // A landed floor turns the slide axis, and secondaryPosition takes the centre of the part
        // that stayed, 0.5 or -0.5 here.
        EXPECT_FALSE(e.isMoveOnX);
        EXPECT_NEAR(e.secondaryPosition, c.x / 2.0f, 1e-6f);
        EXPECT_EQ(w.controller().CurrentCombo(), 0);
    }
}

TEST_F(ClassicTest, RubbleFacesFollowTheCutAxis) {
    StackOriginal& e = gw.classic();
    GameObject& floor = *e.MovingFloor();
    // The right face gets a scale unlike the default, so that the check on the rubble's side faces
    // can tell a copied value from an untouched one.
    Face(floor, &Building::RightRenderer).SetTextureScale({0.5f, 1.0f});
    floor.transform().SetLocalPosition({1.0f, 0.8f, 0.0f});
    ASSERT_TRUE(e.PlaceIt());
    GameObject& piece = *Rubble(gw.world()).at(0);
    RubleCutter& cut = *piece.GetComponent<RubleCutter>();
    const float r = 0.29f;  // 1.0 / 3.5, to the hundredth
    EXPECT_NEAR(cut.FrontRenderer->GetMaterial().TextureScale().x, r, 1e-6f);
    EXPECT_NEAR(cut.FrontRenderer->GetMaterial().TextureOffset().x, 1 - r, 1e-6f);
    EXPECT_NEAR(cut.BackRenderer->GetMaterial().TextureOffset().x, 1 - r, 1e-6f);
    EXPECT_NEAR(cut.RightRenderer->GetMaterial().TextureScale().x, 0.5f, 1e-6f)
        << "side faces copy the floor's right face";
    EXPECT_NEAR(cut.LeftRenderer->GetMaterial().TextureScale().x, 0.5f, 1e-6f);
    // The collider spans 0 to 0.23 of the piece; a body pulls it down from (0, -1, 0).
    BoxCollider& box = *piece.GetComponent<BoxCollider>();
    EXPECT_NEAR(box.Size().y, 0.23f, 1e-6f);
    EXPECT_NEAR(box.Center().y, 0.115f, 1e-6f);
    ASSERT_NE(piece.GetComponent<Rigidbody>(), nullptr);
    EXPECT_NEAR(piece.GetComponent<Rigidbody>()->Velocity().y, -1.0f, 1e-5f);
}

TEST_F(ClassicTest, DropMarginAndEmptyCut) {
    StackOriginal& e = gw.classic();
    Slide(0.1f);
    ASSERT_TRUE(e.PlaceIt());
    EXPECT_EQ(gw.controller().CurrentCombo(), 1) << "exactly 0.1 is perfect";
    // A perfect drop cuts nothing, even at the edge of the margin: the 0.1 is forgiven and not
    // taken off the width.
    EXPECT_NEAR(e.stackBound.x, 3.5f, 1e-6f);

    GameWorld w;
    w.StartClassic();
    StackOriginal& e2 = w.classic();
    // The offset equals the full width, so 3.5 - 3.5 leaves 0. The bound is written even though
    // the drop fails, as the last check shows.
    e2.MovingFloor()->transform().SetLocalPosition({3.5f, 0.8f, 0.0f});
    EXPECT_FALSE(e2.PlaceIt()) << "a cut that leaves exactly nothing fails";
    EXPECT_NEAR(e2.stackBound.x, 0.0f, 1e-6f);
}

TEST_F(ClassicTest, CombosPayFromTheSecondAndWidenFromTheFourthAlongBothAxes) {
    StackOriginal& e = gw.classic();
    GameController& gc = gw.controller();
    std::vector<float> widths;
    for (int i = 0; i < 6; ++i) {
        Slide(0.0f);
        ASSERT_TRUE(e.PlaceIt());
        // PlaceIt is called without a tap here, so the next floor and the score have to be brought
        // on by hand.
        e.SpawnTile();
        gc.SetCurrentScore(gc.CurrentScore() + 1);
        widths.push_back(e.stackBound.x);
    }
    EXPECT_EQ(gc.CurrentCombo(), 6);
    // From the fourth perfect drop each one adds 0.25 to the x width, whichever axis the floor
    // slid on: the fourth and sixth drops come along z and still widen x, while y stays at 3.5.
    EXPECT_EQ(widths, (std::vector<float>{3.5f, 3.5f, 3.5f, 3.75f, 4.0f, 4.25f}));
    EXPECT_FLOAT_EQ(e.stackBound.y, 3.5f);
    EXPECT_EQ(gc.CurrentCoins, 5 * 10) << "combos 2 to 6 each pay";
}

TEST_F(ClassicTest, RingWrapsAfterFourteenFloorsAndSpeedStopsAtTheBound) {
    StackOriginal& e = gw.classic();
    std::vector<int> indices;
    for (int i = 0; i < 70; ++i) {
        Slide(0.0f);
        ASSERT_TRUE(gw.controller().CurrentState == GameState::InGame);
        gw.TapPlayArea();
        gw.Step(2);
        indices.push_back(e.stackIndex);
    }
    // The index falls by one per landed floor: 12 after the first, 0 after the thirteenth, then
    // back to 13. Seventy floors are five full rounds, so the run ends at 13 again with entry 0 on
    // top.
    EXPECT_EQ(indices[0], 12);
    EXPECT_EQ(indices[12], 0);
    EXPECT_EQ(indices[13], 13);
    EXPECT_EQ(e.topTile.Get(), e.Floor(0)) << "after index 13 the top floor is entry 0";
    EXPECT_EQ(gw.controller().CurrentScore(), 70);
    EXPECT_NEAR(e.tileSpeed, 2.95f, 1e-4f);
}

TEST_F(ClassicTest, TapsOutsideThePlayAreaAndAfterAFailureAreIgnored) {
    StackOriginal& e = gw.classic();
    BoxCollider& touch = *GameObject::Find("TouchRay")->GetComponent<BoxCollider>();
    touch.SetEnabled(false);
    gw.TapPlayArea();
    gw.Step(2);
    EXPECT_EQ(gw.controller().CurrentScore(), 0) << "a press that hits nothing tagged TouchRay";
    touch.SetEnabled(true);

    // A miss: the run waits for the offer, and a tap on the next frame does nothing.
    e.MovingFloor()->transform().SetLocalPosition({3.5f, 0.8f, 0.0f});
    // With no speed the floor stays where it was put until the tap is handled in a later frame;
    // otherwise it would slide on and the drop would land elsewhere.
    e.tileSpeed = 0.0f;
    gw.TapPlayArea();
    gw.Step(1);
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndingGame);
    gw.TapPlayArea();
    gw.Step(2);
    EXPECT_EQ(gw.controller().CurrentScore(), 0);
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndingGame);
}

TEST_F(ClassicTest, OutcomesReportInOrder) {
    test::Recorder rec;
    Subscription a = GameController::OnStackAdded.Subscribe(rec.Hook("added"));
    Subscription c = GameController::OnStackCombo.Subscribe(rec.Hook("combo"));
    Subscription f = GameController::OnStackFailed.Subscribe(rec.Hook("failed"));
    Subscription q = GameController::OnSecondChanceRequested.Subscribe(rec.Hook("offer"));
    StackOriginal& e = gw.classic();
    e.tileSpeed = 0.0f;
    for (int i = 0; i < 2; ++i) {
        Slide(0.0f);
        gw.TapPlayArea();
        gw.Step(2);
    }
    Slide(0.6f);
    gw.TapPlayArea();
    gw.Step(2);
    // The first perfect drop only makes combo 1, which is not reported. The second reports the
    // combo before the floor it belongs to, and the third, 0.6 off, is a plain cut.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"added", "combo", "added", "added"}));
    // One coin for each of the three floors, and 10 for the second perfect drop in a row.
    EXPECT_EQ(gw.controller().CurrentCoins, 3 + 10);

    rec.calls.clear();
    // The fourth floor slides along z, where the width is still the full 3.5, so this offset
    // leaves nothing and is a miss.
    Slide(3.5f);
    gw.TapPlayArea();
    // Checking at 1.9 s and again 0.2 s later brackets the offer's delay of about 2 s from both
    // sides.
    gw.StepSeconds(1.9);
    EXPECT_TRUE(rec.calls.empty());
    gw.StepSeconds(0.2);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"offer"}));
    GameController::Instance()->SecondChanceGiveUp();
    // No frame passes after giving up, so the failure is reported, and the state changed, within
    // the call itself.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"offer", "failed"}));
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndGame);
    EXPECT_TRUE(e.isDead);
    EXPECT_EQ(gw.controller().CurrentBestScore(), 3) << "a beaten best is stored";
}

TEST_F(ClassicTest, SecondChanceRestoresTheMissedFloorSquare) {
    StackOriginal& e = gw.classic();
    GameObject& missed = *e.MovingFloor();
    missed.transform().SetLocalScale({2.0f, 1.0f, 1.2f});
    // The floor's scale and the bound describe the same size and have to be set together, since
    // the cut is worked out from the bound. At 2.0 wide, the offset of 3.0 below is a clear miss.
    e.stackBound = {2.0f, 1.2f};
    const glm::vec3 last = e.lastTilePosition;
    missed.transform().SetLocalPosition({3.0f, 0.8f, 0.0f});
    e.tileSpeed = 0.0f;
    gw.TapPlayArea();
    gw.Step(2);
    ASSERT_EQ(gw.controller().CurrentState, GameState::EndingGame);
    EXPECT_FALSE(missed.ActiveSelf()) << "a falling copy takes its place";
    gw.StepSeconds(2.0);
    // Taken on the offer's panel, as a player does.
    GameObject::Find("UIController")->GetComponent<UIController>()->GetSecondChance();
    EXPECT_EQ(gw.controller().CurrentState, GameState::InGame);
    EXPECT_TRUE(missed.ActiveSelf());
    // Both sides take the longer one, so 2.0 by 1.2 becomes 2.0 by 2.0. The bound has its final
    // value at once, while the floors themselves are still growing.
    EXPECT_EQ(e.stackBound, glm::vec2(2.0f, 2.0f));
    EXPECT_EQ(e.SecondChanceCount, 0);
    // The missed floor never became part of the tower, so the next drop is still measured against
    // the same floor below.
    EXPECT_EQ(e.lastTilePosition, last);
    gw.StepSeconds(0.6);
    test::ExpectVec(missed.transform().LocalScale(), {2.0f, 1.0f, 2.0f});
    test::ExpectVec(e.topTile->transform().LocalScale(), {2.0f, 1.0f, 2.0f});
    // Both show the facade of the 2.0 they now span around x = 0 (-1 to 1), not the whole
    // facade squeezed into it.
    for (GameObject* f : {&missed, e.topTile.Get()}) {
        // 2.0 of 3.5 is 0.571, rounded to 0.57. The left edge at -1 lies 0.75 in from the full
        // facade's -1.75, and 0.75 / 3.5 gives the offset of 0.21.
        EXPECT_NEAR(Face(*f, &Building::FrontRenderer).TextureScale().x, 0.57f, 1e-6f);
        EXPECT_NEAR(Face(*f, &Building::FrontRenderer).TextureOffset().x, 0.21f, 1e-6f);
    }

    // A second miss ends the run at once, with no offer.
    test::Recorder rec;
    Subscription q = GameController::OnSecondChanceRequested.Subscribe(rec.Hook("offer"));
    Slide(3.5f);
    gw.TapPlayArea();
    gw.Step(2);
    EXPECT_EQ(gw.controller().CurrentState, GameState::EndGame);
    // Long enough to pass the delay after which the first miss brought its offer, so a late one
    // would be caught too.
    gw.StepSeconds(2.5);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ClassicTest, TheBurstRingsTheLandedRoofAndGoesAway) {
    struct Case {
        int perfectBefore;
        float width;  // of the floor that lands perfectly
    };
    // The first perfect drop, and the sixth, which also widens its floor.
    for (const Case c : {Case{0, 3.5f}, Case{5, 4.25f}}) {
        SCOPED_TRACE(c.perfectBefore);
        GameWorld w;
        w.StartClassic();
        StackOriginal& e = w.classic();
        GameController& gc = w.controller();
        // Sets the floor exactly over the last one on both horizontal axes and keeps its own
        // height, so the drop is perfect wherever the tower stands.
        auto perfect = [&e] {
            Transform& t = e.MovingFloor()->transform();
            t.SetLocalPosition({e.lastTilePosition.x, t.LocalPosition().y, e.lastTilePosition.z});
            return e.PlaceIt();
        };
        for (int i = 0; i < c.perfectBefore; ++i) {
            ASSERT_TRUE(perfect());
            e.SpawnTile();
            gc.SetCurrentScore(gc.CurrentScore() + 1);
        }
        GameObject& landed = *e.MovingFloor();
        ASSERT_TRUE(perfect());
        GameObject* burst = nullptr;
        // Earlier perfect drops may have left active bursts, as no frame has passed since. The
        // loop does not stop at the first match, so the last one listed is used.
        for (GameObject* o : w.world().Objects()) {
            if (o->Name() == "Burst" && !o->IsTemplate() && o->ActiveInHierarchy()) {
                burst = o;
            }
        }
        ASSERT_NE(burst, nullptr);
        const Transform& ring = burst->transform().GetChild(0);
        const float diameter = burst->GetComponent<ExplosionEffect>()->RingDiameter;
        const float depth = landed.transform().LocalScale().z;
        ASSERT_NEAR(landed.transform().LocalScale().x, c.width, 1e-5f);
        // It rides on the landed floor's roof while the tower sinks, and swells to ring it.
        glm::vec2 largest{0.0f};
        // The reference turns false once the burst is destroyed. It is tested before each pass
        // because the ring belongs to the burst and must not be touched after that. Sixty frames
        // are one second, more than the burst's life.
        ObjectRef<GameObject> ref(burst);
        for (int frame = 0; ref && frame < 60; ++frame) {
            const glm::vec3 roof = landed.transform().TransformPoint({0.0f, 0.8f, 0.0f});
            EXPECT_NEAR(ring.Position().y - roof.y, 0.02f, 1e-3f) << frame;
            EXPECT_NEAR(ring.Position().x, roof.x, 1e-3f);
            EXPECT_NEAR(ring.Position().z, roof.z, 1e-3f);
            // Measures how long one local unit of the ring is in the world, with all parent
            // scaling included. Multiplied by RingDiameter below, it gives the ring's real size on
            // that axis.
            const float across =
                glm::length(ring.TransformPoint({0.5f, 0, 0}) - ring.TransformPoint({-0.5f, 0, 0}));
            const float along =
                glm::length(ring.TransformPoint({0, 0.5f, 0}) - ring.TransformPoint({0, -0.5f, 0}));
            largest = glm::max(largest, glm::vec2(across, along) * diameter);
            w.Step();
        }
        EXPECT_FALSE(ref) << "gone after 0.75 s";
        // Its last frame drawn is a hair short of the end.
        EXPECT_GT(largest.x, 1.2f * c.width);
        // For the 3.5 floor the ring must peak between 4.2 and 4.55, for the widened 4.25 floor
        // between 5.1 and 5.525. Width and depth are checked apart because the widened floor is no
        // longer square.
        EXPECT_LE(largest.x, 1.3f * c.width);
        EXPECT_GT(largest.y, 1.2f * depth);
        EXPECT_LE(largest.y, 1.3f * depth);
    }
}

TEST_F(ClassicTest, ATapDuringTheRestoreOfASecondChanceEndsItAndTheCutStands) {
    StackOriginal& e = gw.classic();
    e.tileSpeed = 0.0f;
    GameObject& missed = *e.MovingFloor();
    missed.transform().SetLocalScale({2.0f, 1.0f, 1.2f});
    e.stackBound = {2.0f, 1.2f};
    Slide(3.5f);
    gw.TapPlayArea();
    gw.Step(2);
    ASSERT_EQ(gw.controller().CurrentState, GameState::EndingGame);
    gw.StepSeconds(2.0);
    // Granted straight to the engine: the screens hold taps back while the floors grow (a
    // double-click on CONTINUE), so this is the engine's own rule for a tap that reaches it.
    GameObject::Find("UIController")->GetComponent<UIController>()->HideSecondChanceDialog();
    gw.controller().SecondChanceGranted();
    // Two frames into the 0.5 s restore, a drop 1.8 off the floor below.
    gw.Step(2);
    // The cut is worked out from the restored bound of 2.0 and not from the size reached so far,
    // so 2.0 - 1.8 leaves 0.2.
    Slide(e.lastTilePosition.x + 1.8f);
    gw.TapPlayArea();
    gw.Step();
    ASSERT_EQ(gw.controller().CurrentScore(), 1);
    EXPECT_NEAR(e.stackBound.x, 0.2f, 1e-4f);
    // Waits past the time the restore would have taken. If it were still running, it would grow
    // the floor back to 2.0 and undo the cut. The depth of 2.0 shows that the restore was
    // completed and not left part-way from 1.2.
    gw.StepSeconds(0.6);
    test::ExpectVec(missed.transform().LocalScale(), {0.2f, 1.0f, 2.0f}, 1e-4f);
    test::ExpectVec(e.topTile->transform().LocalScale(), {0.2f, 1.0f, 2.0f}, 1e-4f);
    // The floor under it, the restored top floor, ended its scaling at once.
    test::ExpectVec(e.secondTile->transform().LocalScale(), {2.0f, 1.0f, 2.0f}, 1e-4f);
}

TEST_F(ClassicTest, RubbleFallsOnTheSideThatOverhangsTheFloorBelow) {
    struct Case {
        bool alongX;
        float below;  // where the floor below stands on the slide axis
        float at;     // where the floor stops
        float rubble;
    };
    // Off the tower's axis the side of the centre line says nothing: -0.1 overhangs -0.6 on
    // the + side, 0.1 overhangs 0.6 on the - side.
    for (const Case c : {Case{true, -0.6f, -0.1f, 1.4f}, Case{true, 0.6f, 0.1f, -1.4f},
                         Case{false, -0.6f, -0.1f, 1.4f}, Case{false, 0.6f, 0.1f, -1.4f}}) {
        // In the first case the floor below ends at -0.6 + 1.75 = 1.15 and the sliding one at -0.1
        // + 1.75 = 1.65. The piece between them has its middle at 1.4, although the floor itself
        // stopped left of centre.
        SCOPED_TRACE(testing::Message() << c.alongX << " " << c.below);
        GameWorld w;
        w.StartClassic();
        StackOriginal& e = w.classic();
        // The axis and the floor below are written straight into the engine, which gives an
        // off-centre tower without playing up to one. Both must be set before PlaceIt, which reads
        // them.
        e.isMoveOnX = c.alongX;
        (c.alongX ? e.lastTilePosition.x : e.lastTilePosition.z) = c.below;
        Transform& t = e.MovingFloor()->transform();
        t.SetLocalPosition(c.alongX ? glm::vec3(c.at, 0.8f, 0.0f) : glm::vec3(0.0f, 0.8f, c.at));
        ASSERT_TRUE(e.PlaceIt());
        const std::vector<GameObject*> rubble = Rubble(w.world());
        ASSERT_EQ(rubble.size(), 1u);
        // The 0.5 that passed the floor below's edge falls: its middle is 0.25 beyond it.
        const glm::vec3 r = rubble[0]->transform().Position();
        EXPECT_NEAR(c.alongX ? r.x : r.z, c.rubble, 1e-4f);
    }
}

TEST_F(ClassicTest, TheCatcherRemovesFallingRubble) {
    StackOriginal& e = gw.classic();
    e.MovingFloor()->transform().SetLocalPosition({2.0f, 0.8f, 0.0f});
    ASSERT_TRUE(e.PlaceIt());
    // A plain pointer would dangle once the piece is destroyed, while this reference turns false,
    // which is what the wait looks for. The limit is 10 s at 60 frames a second.
    ObjectRef<GameObject> piece(Rubble(gw.world()).at(0));
    EXPECT_TRUE(gw.StepUntil([&] { return !piece; }, 60 * 10)) << "gone within 10 s";
}

TEST(WidthFractionTest, RoundsToHundredthsWithHalvesToEven) {
    struct Case {
        float size;
        float fraction;
    };
    // The fraction is the size over the full 3.5. Of the two exact halves, 0.125 goes down to 0.12
    // and 0.375 up to 0.38; rounding halves upwards would give 0.13 for the first, so that case is
    // the one that tells the rules apart.
    for (const Case c : {Case{3.5f, 1.0f}, Case{2.625f, 0.75f}, Case{0.4375f, 0.12f},
                         Case{1.3125f, 0.38f}, Case{2.5f, 0.71f}, Case{1.0f, 0.29f}}) {
        EXPECT_FLOAT_EQ(WidthFraction(c.size), c.fraction) << c.size;
    }
}

}  // namespace
}  // namespace hr
