// What the camera keeps on the screen, and the foot of the tower, in the real game scene.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/stack_flip.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_harness.h"

namespace hr::test {
namespace {

CamFollow& Rig() {
    return *GameObject::Find("Main Camera")->GetComponent<CamFollow>();
}

// How far from the screen's middle (1 = its edge) the farthest corner of the box lies, in
// either direction.
float ScreenReach(const Bounds& box) {
    const Camera& cam = *Camera::Main();
    const glm::vec2 size = cam.ScreenSize();
    float reach = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) != 0 ? box.Max().x : box.Min().x,
                               (i & 2) != 0 ? box.Max().y : box.Min().y,
                               (i & 4) != 0 ? box.Max().z : box.Min().z};
        const glm::vec3 p = cam.WorldToScreenPoint(corner);
        EXPECT_GT(p.z, 0.0f);
        const glm::vec2 ndc = glm::vec2(p) / size * 2.0f - 1.0f;
        reach = std::max({reach, std::abs(ndc.x), std::abs(ndc.y)});
    }
    return reach;
}

// The box a floor fills in the world, whatever it hangs from.
Bounds BoxOf(const GameObject& floor) {
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local{(i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.8f : 0.0f,
                              (i & 4) != 0 ? 0.5f : -0.5f};
        const glm::vec3 w = floor.transform().TransformPoint(local);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds{(lo + hi) * 0.5f, hi - lo};
}

struct Screen {
    int width;
    int height;
};
constexpr Screen PHONE{540, 960};
constexpr Screen WIDE{1280, 720};

TEST(TowerViewTest, FlipShowsTheWholeHingeRangeAndTheSwingOnAPhoneAndInAWideWindow) {
    for (const Screen s : {PHONE, WIDE}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        GameWorld w;
        w.world().SetScreenSize(s.width, s.height);
        GameController& gc = w.controller();
        // Started the way a restart starts it.
        Rig().SkipIntro();
        gc.CurrentState = GameState::InGame;
        gc.ResetGame();
        StackFlip& flip = *w.stack().GetComponent<StackFlip>();
        flip.StartGame();
        gc.CurrentGameMode = GameMode::Flip;
        w.Step();
        for (int floor = 0; floor < 2; ++floor) {
            const bool alongX = flip.isMoveOnX;
            SCOPED_TRACE(alongX ? "along X" : "along Z");
            Transform& hinge = GameObject::Find(alongX ? "FlipHingeX" : "FlipHingeZ")->transform();
            GameObject& hanging = *flip.MovingFloor();
            for (const float phase : {1.5708f, 4.7124f}) {
                flip.tileTransition = phase;
                flip.MoveTile();
                EXPECT_LE(ScreenReach(BoxOf(hanging)), 0.97f) << "at " << phase;
                // Half-way over the hinge, standing on the edge.
                hinge.SetLocalEulerAngles(alongX ? glm::vec3(90, 0, 0) : glm::vec3(0, 0, -90));
                EXPECT_LE(ScreenReach(BoxOf(hanging)), 0.97f) << "swinging at " << phase;
                hinge.SetLocalEulerAngles({0, 0, 0});
            }
            // A perfect landing, then the camera settles on the next floor's view.
            flip.tileTransition = 0.0f;
            flip.MoveTile();
            w.TapPlayArea();
            w.Step();
            w.StepSeconds(StackFlip::FLIP_SECONDS + StackFlip::SPAWN_DELAY_SECONDS + 1.1);
            ASSERT_TRUE(flip.CanTap);
        }
    }
}

// Perfect drops until the score is `floors`, by real taps; `eachFrame` runs after every frame.
void PerfectStreak(GameWorld& w, int floors, const std::function<void()>& eachFrame = {}) {
    StackOriginal& e = w.classic();
    while (w.controller().CurrentScore() < floors) {
        Transform& t = e.MovingFloor()->transform();
        glm::vec3 p = t.LocalPosition();
        (e.isMoveOnX ? p.x : p.z) = e.isMoveOnX ? e.lastTilePosition.x : e.lastTilePosition.z;
        t.SetLocalPosition(p);
        w.TapPlayArea();
        for (int i = 0; i < 2; ++i) {
            w.Step();
            if (eachFrame) {
                eachFrame();
            }
        }
    }
}

// The top floor and the sliding floor at both ends of its slide, as they stand once the tower
// has settled.
float ClassicReach(const StackOriginal& e) {
    const GameObject& top = *e.Floor(e.TopIndex());
    float reach = ScreenReach(BoxOf(top));
    const glm::vec3 size = e.MovingFloor()->transform().LocalScale();
    const glm::vec3 at = top.transform().Position() + glm::vec3(0.0f, 0.8f, 0.0f);
    for (const float end : {-3.5f, 3.5f}) {
        const glm::vec3 c =
            e.isMoveOnX ? glm::vec3(end, at.y + 0.4f, at.z) : glm::vec3(at.x, at.y + 0.4f, end);
        reach = std::max(reach, ScreenReach(Bounds{c, {size.x, 0.8f, size.z}}));
    }
    return reach;
}

TEST(TowerViewTest, TheCameraPullsBackSmoothlyForALongStreakAndAfterASecondChance) {
    GameWorld w;
    w.StartClassic();
    StackOriginal& e = w.classic();
    e.tileSpeed = 0.0f;
    const Transform& cam = Camera::Main()->transform();
    EXPECT_LE(ClassicReach(e), 0.95f) << "the start fits";
    glm::vec3 last = cam.Position();
    float largestStep = 0.0f;
    auto track = [&] {
        largestStep = std::max(largestStep, glm::length(cam.Position() - last));
        last = cam.Position();
    };
    for (int floors = 10; floors <= 40; floors += 10) {
        SCOPED_TRACE(floors);
        PerfectStreak(w, floors, track);
        for (int i = 0; i < 70; ++i) {  // the 1 s follow, frame by frame
            w.Step();
            track();
        }
        EXPECT_LE(ClassicReach(e), 0.95f);
    }
    EXPECT_GT(e.stackBound.x, 12.0f) << "the streak widened the floors";
    EXPECT_LT(largestStep, 0.6f) << "no jumps";

    // A miss, and the second chance restores a floor as wide as the streak made it.
    Transform& t = e.MovingFloor()->transform();
    glm::vec3 p = t.LocalPosition();
    (e.isMoveOnX ? p.x : p.z) = 40.0f;
    t.SetLocalPosition(p);
    w.TapPlayArea();
    w.Step();
    ASSERT_EQ(w.controller().CurrentState, GameState::EndingGame);
    w.StepSeconds(2.1);
    GameObject::Find("UIController")->GetComponent<UIController>()->GetSecondChance();
    w.StepSeconds(1.2);
    EXPECT_LE(ClassicReach(e), 0.95f) << "after the second chance";
}

// A streak long enough to pull the camera back further than the sky stands from it: the sky
// must go back with it and the far clip reach past both, or the tower vanishes from view.
TEST(TowerViewTest, HoweverFarTheCameraPullsBackTheTowerStaysInFrontOfTheSkyAndInView) {
    GameWorld w;
    w.StartClassic();
    StackOriginal& e = w.classic();
    e.tileSpeed = 0.0f;
    const Camera& cam = *Camera::Main();
    const Transform& sky = GameObject::Find("Sky")->transform();
    const float startFar = cam.FarClip();
    PerfectStreak(w, 180);
    w.StepSeconds(1.2);  // the follow settles
    const glm::vec3 forward = cam.transform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    auto depth = [&](glm::vec3 at) { return glm::dot(at - cam.transform().Position(), forward); };
    const Bounds top = BoxOf(*e.Floor(e.TopIndex()));
    float farthest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        farthest = std::max(farthest, depth({(i & 1) != 0 ? top.Max().x : top.Min().x,
                                             (i & 2) != 0 ? top.Max().y : top.Min().y,
                                             (i & 4) != 0 ? top.Max().z : top.Min().z}));
    }
    ASSERT_GT(farthest, 80.0f) << "the streak pulled the camera back past the sky's distance";
    EXPECT_LT(farthest, depth(sky.Position())) << "the top floor is in front of the sky";
    EXPECT_LT(depth(sky.Position()), cam.FarClip()) << "the sky is inside the far clip";
    EXPECT_LE(ClassicReach(e), 0.95f);
    EXPECT_GT(cam.FarClip(), startFar);
}

TEST(TowerViewTest, TheLowerStoreysStayRightUnderTheRingWhileTheTowerSinks) {
    GameWorld w;
    w.StartClassic();
    StackOriginal& e = w.classic();
    e.tileSpeed = 0.0f;
    const MeshRenderer& wall = *GameObject::Find("Base")
                                    ->transform()
                                    .GetChild(0)
                                    .gameObject()
                                    .GetComponent<MeshRenderer>();
    auto gap = [&] {
        float lowest = 1e9f;
        for (const auto& f : e.theStack) {
            lowest = std::min(lowest, f->transform().Position().y);
        }
        return lowest - wall.WorldBounds().Max().y;
    };
    for (int drop = 0; drop < 3; ++drop) {
        PerfectStreak(w, drop + 1);
        for (int i = 0; i < 60; ++i) {
            EXPECT_NEAR(gap(), 0.0f, 1e-4f) << "drop " << drop << ", frame " << i;
            w.Step();
        }
    }
}

}  // namespace
}  // namespace hr::test
