// The feel of a drop in the real game scene: the shake of a miss, the squash of a landing and
// the sky that deepens as the tower climbs.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/scenery/drop_feel.h"
#include "game/scenery/sky_depth.h"
#include "game/skins/building_skinner.h"
#include "tests/game/game_harness.h"

namespace hr::test {
namespace {

// Puts the sliding floor `offset` off the floor below along its slide and drops it.
void DropAt(GameWorld& w, float offset) {
    StackOriginal& e = w.classic();
    Transform& t = e.MovingFloor()->transform();
    glm::vec3 p = t.LocalPosition();
    (e.isMoveOnX ? p.x : p.z) =
        (e.isMoveOnX ? e.lastTilePosition.x : e.lastTilePosition.z) + offset;
    t.SetLocalPosition(p);
    w.TapPlayArea();
}

class DropFeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.StartClassic();
        w.classic().tileSpeed = 0.0f;
        w.StepSeconds(1.2);  // the camera has settled on the run
    }
    GameWorld w;
};

TEST_F(DropFeelTest, AMissShakesTheEyeWhileTheRigStaysWhereItIs) {
    Camera& cam = *Camera::Main();
    // A perfect drop and a cut land without a shake.
    for (float offset : {0.0f, 0.6f}) {
        DropAt(w, offset);
        for (int i = 0; i < 20; ++i) {
            w.Step();
            EXPECT_EQ(cam.ViewOffset(), glm::vec3(0.0f)) << "offset " << offset;
        }
    }
    w.StepSeconds(1.2);
    const glm::vec3 rig = cam.transform().Position();
    DropAt(w, 40.0f);
    float largest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        w.Step();
        largest = std::max(largest, glm::length(cam.ViewOffset()));
        EXPECT_EQ(cam.transform().Position(), rig) << "frame " << i;
    }
    ASSERT_EQ(w.controller().CurrentState, GameState::EndingGame);
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, CameraShake::AMPLITUDE * 1.25f);
    w.StepSeconds(CameraShake::SECONDS);
    EXPECT_EQ(cam.ViewOffset(), glm::vec3(0.0f)) << "the eye is back on the rig";
}

TEST_F(DropFeelTest, ALandedFloorSquashesItsLookAndKeepsTheScaleTheRulesGaveIt) {
    StackOriginal& e = w.classic();
    for (float offset : {0.0f, 0.5f}) {
        SCOPED_TRACE(offset);
        GameObject& floor = *e.MovingFloor();
        Transform& look = floor.GetComponent<Building>()->Look->transform();
        DropAt(w, offset);
        w.Step();
        const glm::vec3 rules = floor.transform().LocalScale();
        EXPECT_EQ(rules, glm::vec3(e.stackBound.x, 1.0f, e.stackBound.y))
            << "the floor is as large as the cut left it";
        float lowest = 1.0f;
        for (int i = 0; i < 20; ++i) {
            lowest = std::min(lowest, look.LocalScale().y);
            EXPECT_EQ(floor.transform().LocalScale(), rules) << "frame " << i;
            w.Step();
        }
        EXPECT_LT(lowest, 1.0f - LandingSquash::DEPTH * 0.8f);
        EXPECT_GE(lowest, 1.0f - LandingSquash::DEPTH - 1e-3f);
        w.StepSeconds(LandingSquash::SECONDS);
        EXPECT_EQ(look.LocalScale(), glm::vec3(1.0f)) << "at rest again";
    }
    // The curve starts and ends at rest and flattens without widening, so the windows stay on
    // their grid.
    EXPECT_EQ(LandingSquash::ScaleAt(0.0f), glm::vec3(1.0f));
    EXPECT_EQ(LandingSquash::ScaleAt(1.0f), glm::vec3(1.0f));
    const glm::vec3 deep = LandingSquash::ScaleAt(0.16f);
    EXPECT_NEAR(deep.y, 1.0f - LandingSquash::DEPTH, 1e-3f);
    EXPECT_EQ(deep.x, 1.0f);
    EXPECT_EQ(deep.z, 1.0f);
}

TEST(SkyDepthTest, TheSkyDeepensTowardTheSkinsTintOverHundredsOfFloors) {
    GameWorld w;
    w.StepSeconds(0.1);
    BuildingSkinner& skinner =
        *GameObject::Find("BuildingSkinner")->GetComponent<BuildingSkinner>();
    GameController& gc = w.controller();
    auto tint = [&] { return skinner.skyCenter->Color(); };
    auto climb = [&](int score) {
        gc.SetCurrentScore(score);
        GameEvents::OnStackAdded.Raise();
    };
    const glm::vec4 deep0 = skinner.buildingSkins[0].SkinSkyDeep;
    EXPECT_EQ(tint(), glm::vec4(1.0f)) << "a run starts under the skin's own sky";
    climb(10);
    EXPECT_GT(glm::length(glm::vec4(1.0f) - tint()), 0.0f);
    EXPECT_LT(glm::length(glm::vec4(1.0f) - tint()), 0.05f) << "gradual";
    climb(SkyDepth::DEPTH_FLOORS / 2);
    EXPECT_LT(glm::length(tint() - glm::mix(glm::vec4(1.0f), deep0, 0.5f)), 1e-5f);
    EXPECT_EQ(skinner.skyLeft->Color(), tint());
    EXPECT_EQ(skinner.skyRight->Color(), tint());
    climb(SkyDepth::DEPTH_FLOORS * 3);
    EXPECT_EQ(tint(), deep0) << "no deeper than the skin's tint";
    // Another skin deepens toward a tint of its own, at once.
    int night = -1;
    for (const BuildingSkin& s : skinner.buildingSkins) {
        night = s.Name == "MIDNIGHT" ? s.SkinId : night;
    }
    ASSERT_GT(night, 0);
    skinner.ChangeSkin(night);
    EXPECT_EQ(tint(), skinner.buildingSkins[static_cast<std::size_t>(night)].SkinSkyDeep);
    EXPECT_NE(tint(), deep0);
}

}  // namespace
}  // namespace hr::test
