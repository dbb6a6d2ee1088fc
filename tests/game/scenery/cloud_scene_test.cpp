/*
 * Loads the game scene and checks how its clouds behave around a real run. Clouds are gathered by
 * the name of their root object, and count as moving once they differ from DefaultPosition. The
 * tests take the scene through home, play, restart and pause, stepping frames between readings. A
 * reload replaces the scene, so clouds are gathered again after it, while the cloud table must
 * keep its address.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_controller.h"
#include "game/scenery/cloud_database.h"
#include "game/scenery/cloud_trail.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// Looks at direct children only, so a cloud nested deeper is not found. A missing root fails the
// test but still returns an empty list, which a loop would pass over in silence; hence the size
// checks in the tests.
std::vector<CloudTrail*> CloudsUnder(const char* rootName) {
    std::vector<CloudTrail*> clouds;
    GameObject* root = GameObject::Find(rootName);
    EXPECT_NE(root, nullptr) << rootName;
    if (root != nullptr) {
        for (Transform* child : root->transform().Children()) {
            if (CloudTrail* c = child->gameObject().GetComponent<CloudTrail>()) {
                clouds.push_back(c);
            }
        }
    }
    return clouds;
}

// The comparison is exact and in local space, so even the smallest step of a drift counts as
// having left.
bool AtRest(const CloudTrail& c) {
    return c.transform().LocalPosition() == c.DefaultPosition;
}

TEST(CloudSceneTest, HomeCloudsDriftAtHomeAndPlayCloudsWaitInViewForTheIntro) {
    ScreensWorld w;
    const std::vector<CloudTrail*> home = CloudsUnder("Home Clouds");
    const std::vector<CloudTrail*> play = CloudsUnder("Play Clouds");
    ASSERT_GE(home.size(), 2u);
    ASSERT_GE(play.size(), 2u);
    const CloudData& day = *CloudDatabase::Instance()->GetCloudData(0);
    for (const std::vector<CloudTrail*>* set : {&home, &play}) {
        for (CloudTrail* c : *set) {
            const SpriteRenderer& s = *c->gameObject().GetComponent<SpriteRenderer>();
            EXPECT_GT(s.SortingOrder(), -100) << "drawn over the sky";
            EXPECT_TRUE(s.GetSprite() == day.SmallCloudSprite ||
                        s.GetSprite() == day.MedCloudSprite || s.GetSprite() == day.BigCloudSprite)
                << "the first skin's style";
            // EndPosition is in the cloud's own space, so its scale stretches the travel: an end
            // 20 away at scale 2 is 40 under an unscaled parent.
            EXPECT_LT(glm::length(c->EndPosition * c->transform().LocalScale().x), 60.0f);
            EXPECT_GE(c->MoveDuration, 20.0f) << "a slow drift";
        }
    }

    const double start = Time::Elapsed();
    w.StepSeconds(1.0);
    for (CloudTrail* c : home) {
        // After one second a cloud with MoveDelay 0 must have left its place, while one with a
        // delay of 5 must still be there.
        EXPECT_EQ(AtRest(*c), c->MoveDelay > Time::Elapsed() - start)
            << c->gameObject().Name() << " rests only through its delay";
    }
    for (CloudTrail* c : play) {
        EXPECT_TRUE(AtRest(*c)) << c->gameObject().Name();
    }

    GameObject* classic = w.world().Find("CLASSIC Mode");
    ASSERT_NE(classic, nullptr);
    w.Click(*classic);
    ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }));
    // From the play camera each play cloud rests on screen, behind the tower.
    const Camera& cam = *Camera::Main();
    const float tower = glm::length(w.stack().transform().Position() - cam.transform().Position());
    for (CloudTrail* c : play) {
        const glm::vec3 p = cam.WorldToScreenPoint(c->transform().Position());
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, static_cast<float>(w.world().ScreenWidth()));
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, static_cast<float>(w.world().ScreenHeight()));
        // The point's z is its depth from the camera, so this asks for at least 10 units between
        // tower and cloud.
        EXPECT_GT(p.z, tower + 10.0f);
    }
    w.StepSeconds(5.0);
    for (CloudTrail* c : play) {
        EXPECT_FALSE(AtRest(*c)) << c->gameObject().Name() << " drifts after the intro";
    }
}

TEST(CloudSceneTest, AfterARestartPlayCloudsStayAtRestAndTheTableIsKept) {
    ScreensWorld w;
    const CloudDatabase* table = CloudDatabase::Instance();
    ASSERT_NE(table, nullptr);
    w.StartRun(GameMode::Classic);
    w.ui().RestartGame();
    w.WaitForReload();
    ASSERT_EQ(w.controller().CurrentState, GameState::InGame);
    EXPECT_EQ(CloudDatabase::Instance(), table) << "the table survives the reload";
    int tables = 0;
    // Counted over the whole world, because a reloaded scene could bring a second table beside the
    // kept one.
    for (GameObject* obj : w.world().Objects()) {
        tables += obj != nullptr && obj->GetComponent<CloudDatabase>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(tables, 1);

    const std::vector<CloudTrail*> play = CloudsUnder("Play Clouds");
    ASSERT_FALSE(play.empty());
    w.StepSeconds(20.0);
    for (CloudTrail* c : play) {
        EXPECT_TRUE(AtRest(*c)) << c->gameObject().Name() << ": no intro, no drift";
    }
    int drifting = 0;
    for (CloudTrail* c : CloudsUnder("Home Clouds")) {
        // One moved cloud is enough, as others may still be resting through a delay.
        drifting += AtRest(*c) ? 0 : 1;
    }
    EXPECT_GT(drifting, 0) << "home-view clouds drift in any scene";
}

TEST(CloudSceneTest, PausingARunHoldsTheCloudsUntilPlayResumes) {
    ScreensWorld w;
    const std::vector<CloudTrail*> home = CloudsUnder("Home Clouds");
    ASSERT_FALSE(home.empty());
    CloudTrail& c = *home.front();
    // A cloud with a delay could stand still merely because it had not started, which would prove
    // nothing about the pause.
    ASSERT_EQ(c.MoveDelay, 0.0f);
    w.StartRun(GameMode::Classic);
    w.ui().ShowPause();
    ASSERT_EQ(w.controller().CurrentState, GameState::InPause);
    const glm::vec3 held = c.transform().Position();
    w.StepSeconds(1.0);
    EXPECT_EQ(c.transform().Position(), held);
    w.ui().UnPause();
    ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }));
    // One more frame after play is back gives the resumed drift a chance to move.
    w.Step();
    EXPECT_NE(c.transform().Position(), held);
}

}  // namespace
}  // namespace hr::test
