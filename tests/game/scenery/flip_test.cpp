#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/game_setup.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/scenery/stack_flip.h"
#include "game/services/game_services.h"
#include "game/ui/ui_controller.h"
#include "tests/game/facade_check.h"
#include "tests/game/game_harness.h"
#include "tests/game/screens_world.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using test::GameWorld;

std::vector<GameObject*> Rubble(World& w) {
    std::vector<GameObject*> out;
    for (GameObject* o : w.Objects()) {
        const std::string& n = o->Name();
        if (!o->IsTemplate() && n.size() > 7 && n.ends_with("(Ruble)")) {
            out.push_back(o);
        }
    }
    return out;
}

// A Flip run started the way the screens start it, with the first floor on its hinge.
class FlipTest : public ::testing::Test {
protected:
    void SetUp() override { Start(gw); }
    static void Start(GameWorld& w) {
        GameController& gc = w.controller();
        gc.CurrentState = GameState::InGame;
        gc.ResetGame();
        gc.CurrentGameMode = GameMode::Flip;
        w.stack().GetComponent<StackFlip>()->StartGame();
        w.Step();
    }
    StackFlip& e() { return *gw.stack().GetComponent<StackFlip>(); }
    GameController& gc() { return gw.controller(); }
    Transform& Hinge(const char* name) { return GameObject::Find(name)->transform(); }
    // Puts the hanging floor at `v` along its edge, without a frame passing.
    void Hang(float v) {
        Transform& t = e().MovingFloor()->transform();
        glm::vec3 p = t.LocalPosition();
        (e().isMoveOnX ? p.x : p.z) = v;
        t.SetLocalPosition(p);
    }
    // Taps with the floor at `v` and lets the swing end: the landing has run.
    void Drop(float v) {
        Hang(v);
        gw.TapPlayArea();
        gw.Step();
        ASSERT_FALSE(e().CanTap) << "the tap was taken";
        gw.StepSeconds(StackFlip::FLIP_SECONDS + 0.05);
    }
    // A drop and the wait for the next floor.
    void Land(float v) {
        Drop(v);
        gw.StepSeconds(StackFlip::SPAWN_DELAY_SECONDS + 0.05);
        ASSERT_TRUE(e().CanTap);
    }
    GameWorld gw;
};

TEST_F(FlipTest, TheFirstFloorHangsUpsideDownOneFloorUpAndLandsUpright) {
    StackFlip& f = e();
    Transform& hx = Hinge("FlipHingeX");
    test::ExpectVec(hx.LocalPosition(), {0.0f, 0.8f, -1.75f});
    test::ExpectVec(gw.stack().transform().Position(), {0.0f, 0.0f, 0.0f});
    GameObject& first = *f.MovingFloor();
    EXPECT_EQ(first.transform().Parent(), &hx);
    // Upside down, beside the top floor's −Z edge, its roof at the hinge line.
    test::ExpectVec(first.transform().Position(), {first.transform().Position().x, 0.8f, -3.5f});
    test::ExpectVec(first.transform().TransformDirection({0, 1, 0}), {0, -1, 0});

    Drop(0.0f);
    ASSERT_TRUE(gw.StepUntil([&] { return f.CanTap; }, 60));
    EXPECT_EQ(gc().CurrentScore(), 1);
    EXPECT_EQ(gc().CurrentCombo(), 1);
    EXPECT_EQ(first.transform().Parent(), &gw.stack().transform());
    test::ExpectVec(first.transform().LocalPosition(), {0.0f, 0.8f, 0.0f});
    test::ExpectVec(first.transform().TransformDirection({0, 1, 0}), {0, 1, 0});
    EXPECT_FALSE(first.GetComponent<BoxCollider>()->IsTrigger());
    test::ExpectVec(f.desiredPosition, {0.0f, -1.6f, 0.0f});
    // The next floor slides along Z on the other hinge, on the −X edge, at height 0.
    EXPECT_FALSE(f.isMoveOnX);
    GameObject& next = *f.MovingFloor();
    Transform& hz = Hinge("FlipHingeZ");
    EXPECT_EQ(next.transform().Parent(), &hz);
    test::ExpectVec(hz.LocalPosition(), {-1.75f, 0.0f, 0.0f});
    EXPECT_TRUE(next.GetComponent<BoxCollider>()->IsTrigger());
    // Already on its hinge in the frame it appears, so an early tap swings it from the edge.
    test::ExpectVec(next.transform().LocalPosition(),
                    {-1.75f, 0.0f, 3.5f * std::sin(f.tileTransition)});
    test::ExpectVec(next.GetComponent<Building>()->FloorTransform()->LocalEulerAngles(),
                    {0, -90, 0});
}

TEST_F(FlipTest, MissMarginAndEmptyCut) {
    struct Case {
        float at;
        bool placed;
        int combo;
        float width;
    };
    for (const Case c :
         {Case{0.1f, true, 1, 3.5f}, Case{0.2f, true, 0, 3.3f}, Case{-3.5f, false, 0, 0.0f}}) {
        SCOPED_TRACE(c.at);
        GameWorld w;
        Start(w);
        StackFlip& f = *w.stack().GetComponent<StackFlip>();
        Transform& t = f.MovingFloor()->transform();
        t.SetLocalPosition({c.at, 0.0f, t.LocalPosition().z});
        w.TapPlayArea();
        w.StepSeconds(StackFlip::FLIP_SECONDS + 0.05);
        EXPECT_EQ(w.controller().CurrentScore(), c.placed ? 1 : 0);
        EXPECT_EQ(w.controller().CurrentCombo(), c.combo);
        EXPECT_NEAR(f.stackBound.x, c.width, 1e-4f);
        EXPECT_EQ(w.controller().CurrentState,
                  c.placed ? GameState::InGame : GameState::EndingGame);
        EXPECT_EQ(f.MovingFloor()->ActiveSelf(), c.placed) << "a missed floor hides";
    }
}

TEST_F(FlipTest, RubbleFallsOnTheSideWhereTheFloorPassedTheOneBelow) {
    struct Case {
        float below;
        float at;
        float rubbleX;
        float placeX;
        float offset;
    };
    // Both landings are on the −x side of the tower's centre line in the first case. The
    // offsets are where each placed floor lies on the facade grid: -2.75 to -0.25 and 0.25 to
    // 2.75 of the full-size tower's -1.75 to 1.75.
    for (const Case c :
         {Case{-2.0f, -1.0f, 0.25f, -1.5f, 0.71f}, Case{2.0f, 1.0f, -0.25f, 1.5f, 0.57f}}) {
        SCOPED_TRACE(c.below);
        GameWorld w;
        Start(w);
        StackFlip& f = *w.stack().GetComponent<StackFlip>();
        f.lastTilePosition.x = c.below;
        GameObject& floor = *f.MovingFloor();
        GameObject& other = *f.Floor(3);
        floor.transform().SetLocalPosition({c.at, 0.0f, floor.transform().LocalPosition().z});
        w.TapPlayArea();
        w.StepSeconds(StackFlip::FLIP_SECONDS + 0.05);
        const std::vector<GameObject*> rubble = Rubble(w.world());
        ASSERT_EQ(rubble.size(), 1u);
        EXPECT_EQ(rubble[0]->Name(), floor.Name() + "(Ruble)");
        test::ExpectVec(rubble[0]->transform().LocalScale(), {1.0f, 3.5f, 3.5f});
        EXPECT_NEAR(rubble[0]->transform().LocalPosition().x, c.rubbleX, 1e-3f);
        test::ExpectVec(floor.transform().LocalPosition(), {c.placeX, 0.8f, 0.0f});
        test::ExpectVec(floor.transform().LocalScale(), {2.5f, 1.0f, 3.5f});
        // Front on the floor's own copy; back on the shared one, so every floor shows it.
        Building& b = *floor.GetComponent<Building>();
        for (Material* m : {&b.FrontRenderer->GetMaterial(), b.BackRenderer->SharedMaterial().get(),
                            other.GetComponent<Building>()->BackRenderer->SharedMaterial().get()}) {
            EXPECT_NEAR(m->TextureScale().x, 0.71f, 1e-6f);
            EXPECT_NEAR(m->TextureOffset().x, c.offset, 1e-6f);
        }
        EXPECT_NEAR(other.GetComponent<Building>()->FrontRenderer->GetMaterial().TextureScale().x,
                    1.0f, 1e-6f)
            << "other floors' front faces keep their own settings";
    }
}

TEST_F(FlipTest, TheSpeedStepComesWithTheTapUpToTheBoundAlsoWhenTheDropFails) {
    const int bound = gc().TileSpeedLevelBound;
    const float step = gc().TileSpeedStep;
    struct Case {
        int score;
        float at;
        bool faster;
    };
    for (const Case c : {Case{0, 0.0f, true}, Case{bound, 0.0f, true}, Case{bound, 3.5f, true},
                         Case{bound + 1, 0.0f, false}}) {
        SCOPED_TRACE(c.score);
        GameWorld w;
        Start(w);
        StackFlip& f = *w.stack().GetComponent<StackFlip>();
        w.controller().SetCurrentScore(c.score);
        const float before = f.tileSpeed;
        Transform& t = f.MovingFloor()->transform();
        t.SetLocalPosition({c.at, 0.0f, t.LocalPosition().z});
        w.TapPlayArea();
        w.Step();
        EXPECT_NEAR(f.tileSpeed, before + (c.faster ? step : 0.0f), 1e-6f);
        w.StepSeconds(StackFlip::FLIP_SECONDS + 0.05);
        EXPECT_NEAR(f.tileSpeed, before + (c.faster ? step : 0.0f), 1e-6f);
    }
}

TEST_F(FlipTest, PressesDuringTheSwingAndTheWaitChangeNothing) {
    StackFlip& f = e();
    Hang(0.5f);
    gw.TapPlayArea();
    gw.Step();
    const float speed = f.tileSpeed;
    const float phase = f.tileTransition;
    const glm::vec3 stackAt = gw.stack().transform().Position();
    GameObject& floor = *f.MovingFloor();
    const glm::vec3 local = floor.transform().LocalPosition();
    for (int i = 0; i < 2; ++i) {  // once in the swing, once in the wait
        gw.StepSeconds(0.1);
        gw.TapPlayArea();
        gw.Step();
        EXPECT_NEAR(f.tileSpeed, speed, 1e-7f);
        EXPECT_NEAR(f.tileTransition, phase, 1e-7f);
        test::ExpectVec(gw.stack().transform().Position(), stackAt);
        EXPECT_FALSE(f.CanTap);
        if (i == 0) {
            test::ExpectVec(floor.transform().LocalPosition(), local);  // no slide while swinging
            gw.StepSeconds(StackFlip::FLIP_SECONDS);
            ASSERT_EQ(gc().CurrentScore(), 1);
        }
    }
    EXPECT_EQ(gc().CurrentScore(), 1);
    EXPECT_EQ(f.MovingFloor(), &floor) << "still waiting for the next floor";
    gw.StepSeconds(0.5);
    EXPECT_TRUE(f.CanTap);
    EXPECT_NE(f.MovingFloor(), &floor);
}

// Fails the hanging floor, takes the offer and waits until it hangs ready again.
class FlipSecondChanceTest : public FlipTest {
protected:
    void FailAndGrant(float at) {
        int offers = 0;
        Subscription s = GameController::OnSecondChanceRequested.Subscribe([&] { ++offers; });
        Drop(at);
        ASSERT_EQ(gc().CurrentState, GameState::EndingGame);
        phase = e().tileTransition;
        gw.StepSeconds(StackFlip::FAILED_ANIMATION_SECONDS + 0.05);
        ASSERT_EQ(offers, 1);
        // Taken on the offer panel, as the player does: the reward grants it.
        GameObject::Find("UIController")->GetComponent<UIController>()->GetSecondChance();
        ASSERT_TRUE(gw.StepUntil([&] { return e().CanTap; }, 200));
        EXPECT_EQ(gc().CurrentState, GameState::InGame);
        EXPECT_EQ(e().SecondChanceCount, 0);
    }
    float phase = 0.0f;
};

TEST_F(FlipSecondChanceTest, AlongZTheTopFloorMeetsTheHinge) {
    Land(1.0f);  // a cut: 2.5 wide, placed at x 0.5
    ASSERT_FALSE(e().isMoveOnX);
    GameObject& top = *e().Floor(e().TopIndex());
    test::ExpectVec(top.transform().LocalPosition(), {0.5f, 0.8f, 0.0f});
    FailAndGrant(3.5f);
    const float hingeX = Hinge("FlipHingeZ").LocalPosition().x;
    EXPECT_NEAR(hingeX, -0.75f, 1e-4f);
    test::ExpectVec(top.transform().LocalScale(), {3.5f, 1.0f, 3.5f});
    EXPECT_NEAR(top.transform().LocalPosition().x - 0.5f * 3.5f, hingeX, 1e-4f);
    test::ExpectVec(e().lastTilePosition, top.transform().LocalPosition());
    EXPECT_EQ(e().MovingFloor()->transform().Parent(), &Hinge("FlipHingeZ"));
    test::ExpectVec(Hinge("FlipHingeZ").LocalEulerAngles(), {0, 0, 0}, 1e-3f);
    // It slides on from its old phase, and a second miss ends the run with no offer.
    EXPECT_NEAR(e().tileTransition, phase, 1e-6f);
    gw.Step();
    EXPECT_GT(e().tileTransition, phase);
    int offers = 0;
    Subscription s = GameController::OnSecondChanceRequested.Subscribe([&] { ++offers; });
    Drop(-3.5f);
    EXPECT_EQ(gc().CurrentState, GameState::EndGame);
    EXPECT_TRUE(e().isDead);
    gw.StepSeconds(3.0);
    EXPECT_EQ(offers, 0);
}

TEST_F(FlipSecondChanceTest, AlongXTheTopFloorStays) {
    Land(1.0f);
    Land(0.0f);  // perfect along Z
    ASSERT_TRUE(e().isMoveOnX);
    GameObject& top = *e().Floor(e().TopIndex());
    const glm::vec3 before = top.transform().LocalPosition();
    FailAndGrant(3.5f);
    test::ExpectVec(top.transform().LocalPosition(), before);
    test::ExpectVec(top.transform().LocalScale(), {3.5f, 1.0f, 3.5f});
    EXPECT_EQ(e().MovingFloor()->transform().Parent(), &Hinge("FlipHingeX"));
}

// Lands whole sequences of floors and a second chance: every window column of the tower stays
// in line, each piece of rubble shows the stretch of facade that overhung, and the hanging
// floor shows the face the top floor shows.
TEST_F(FlipSecondChanceTest, WindowsStayInLineThroughCutsWideningAndASecondChance) {
    const float miss = 50.0f;
    const std::vector<float> drops = {0.6f, -0.5f, 0.0f,  0.0f, 0.0f,  0.0f,
                                      0.0f, 0.4f,  -0.3f, miss, 0.35f, -0.25f};
    for (std::size_t i = 0; i < drops.size(); ++i) {
        SCOPED_TRACE(i);
        const bool alongX = e().isMoveOnX;
        if (drops[i] == miss) {
            FailAndGrant(3.5f);
        } else {
            // Hung where it will land: the swing keeps its place along the edge and the way
            // its front and right faces run along it.
            Hang((alongX ? e().lastTilePosition.x : e().lastTilePosition.z) + drops[i]);
            Building& b = *e().MovingFloor()->GetComponent<Building>();
            const test::FaceRun shown =
                test::RunOf(alongX ? *b.FrontRenderer : *b.RightRenderer, alongX);
            const std::size_t pieces = Rubble(gw.world()).size();
            Drop(alongX ? e().MovingFloor()->transform().LocalPosition().x
                        : e().MovingFloor()->transform().LocalPosition().z);
            const std::vector<GameObject*> rubble = Rubble(gw.world());
            if (std::abs(drops[i]) > StackFlip::ERROR_MARGIN) {
                ASSERT_EQ(rubble.size(), pieces + 1);
                const RubleCutter& piece = *rubble.back()->GetComponent<RubleCutter>();
                const test::FaceRun strip =
                    test::RunOf(alongX ? *piece.FrontRenderer : *piece.RightRenderer, alongX);
                EXPECT_LE(test::Mismatch(strip, shown), test::GRID_TOLERANCE);
            }
            gw.StepSeconds(StackFlip::SPAWN_DELAY_SECONDS + 0.05);
            ASSERT_TRUE(e().CanTap);
        }
        std::string worst;
        EXPECT_LE(test::TowerMismatch(e(), &worst), test::GRID_TOLERANCE) << worst;
        const Building& top = *e().Floor(e().TopIndex())->GetComponent<Building>();
        const Building& hanging = *e().MovingFloor()->GetComponent<Building>();
        const MeshRenderer& shows = e().isMoveOnX ? *hanging.BackRenderer : *hanging.LeftRenderer;
        const MeshRenderer& like = e().isMoveOnX ? *top.FrontRenderer : *top.RightRenderer;
        EXPECT_EQ(shows.SharedMaterial()->TextureScale(), like.SharedMaterial()->TextureScale());
        EXPECT_EQ(shows.SharedMaterial()->TextureOffset(), like.SharedMaterial()->TextureOffset());
    }
}

TEST_F(FlipTest, TheHangingFloorIsAClosedBox) {
    // Hanging upside down its underside faces up, toward the camera: every floor has one
    // face for each side of its box.
    GameObject& floor = *e().MovingFloor();
    const Transform& look = floor.GetComponent<Building>()->Look->transform();
    std::vector<glm::vec3> normals;
    for (MeshRenderer* r : floor.GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().transform().Parent() == &look) {
            const MeshFilter& f = *r->Filter();
            normals.push_back(
                glm::round(r->transform().TransformDirection(f.GetMesh()->Normals().front())));
        }
    }
    for (const glm::vec3 side : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                                 glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        EXPECT_NE(std::find(normals.begin(), normals.end(), side), normals.end())
            << side.x << " " << side.y << " " << side.z;
    }
}

TEST_F(FlipTest, TheEngineStepsCalledThroughTheSharedBaseAreFlips) {
    // Through the base, the slide and the facade copy are the Flip engine's own: along its
    // hinge, and onto the shared face the hanging floor shows.
    StackEngine& base = e();
    GameObject& floor = *e().MovingFloor();
    base.MoveTile();
    EXPECT_EQ(floor.transform().Parent(), &Hinge("FlipHingeX"));
    test::ExpectVec(floor.transform().LocalPosition(),
                    {3.5f * std::sin(e().tileTransition), 0.0f, -1.75f});
    Material& front =
        e().Floor(e().TopIndex())->GetComponent<Building>()->FrontRenderer->GetMaterial();
    front.SetTextureOffset({0.37f, 0.0f});
    e().CanTap = false;
    base.UpdateMovingTileTexture();
    EXPECT_FLOAT_EQ(
        floor.GetComponent<Building>()->BackRenderer->SharedMaterial()->TextureOffset().x, 0.37f);
    EXPECT_TRUE(e().CanTap);
}

TEST(FlipScreensTest, TheHomeFlipButtonStartsAFlipRun) {
    test::ScreensWorld w;
    GameController& gc = w.controller();
    gc.SetMyCoins(gc.GetModeData(1)->ModeUnlockCost);
    w.ui().ConfirmUnlockMode(GameMode::Flip);
    w.StepSeconds(0.6);
    w.Click("Unlock Mode Dialog Confirm");
    w.ui().CloseDialog();
    w.StepSeconds(0.3);
    w.Click("FLIP Mode");
    ASSERT_TRUE(w.StepUntil([&] { return gc.CurrentState == GameState::InGame; }, 600));
    EXPECT_EQ(gc.CurrentGameMode, GameMode::Flip);
    StackFlip& f = *w.stack().GetComponent<StackFlip>();
    EXPECT_EQ(f.MovingFloor()->transform().Parent(), &GameObject::Find("FlipHingeX")->transform());
}

TEST(FlipScreensTest, ModeFlipWithRandomAutoplayRunsToAResult) {
    GameWorld::Options options;
    options.launch.mode = "flip";
    options.launch.autoplay = "random";
    options.startRun = true;
    GameWorld w(options);
    EXPECT_EQ(w.controller().CurrentGameMode, GameMode::Flip);
    EXPECT_TRUE(
        w.StepUntil([] { return GameController::Instance()->CurrentScore() >= 1; }, 60 * 60));
    EXPECT_TRUE(w.StepUntil(
        [] { return GameController::Instance()->CurrentState == GameState::EndGame; }, 60 * 180));
    EXPECT_TRUE(RunFinished(w.world()));
}

}  // namespace
}  // namespace hr
