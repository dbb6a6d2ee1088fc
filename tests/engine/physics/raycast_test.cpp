/*
 * Casts rays into small scenes and checks which collider comes back first, and where. TapScene
 * builds a camera, a trigger box and a wall behind it, and turns pixel positions into rays for the
 * tests. The casts run without any simulation step beforehand, so the query itself has to notice
 * colliders that were just added, moved, disabled or destroyed.
 */
#include <functional>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_fixture.h"

namespace hr::test {
namespace {

// A camera ten units in front of a tap-catching trigger, with a wall behind it.
struct TapScene {
    TapScene() {
        GameObject& cam = world().CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &cam.AddComponent<Camera>();
        tap = &MakeBox(world(), "Tap", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
        tap->SetTag("TouchRay");
        tap->GetComponent<BoxCollider>()->SetIsTrigger(true);
        wall = &MakeBox(world(), "Wall", {0.0f, 0.0f, 5.0f}, glm::vec3(6.0f, 6.0f, 1.0f));
        wall->SetTag("Wall");
    }
    World& world() { return tw.world(); }
    Ray RayAt(glm::vec2 pixels) const { return camera->ScreenPointToRay(pixels); }
    Ray CentreRay() { return RayAt({world().ScreenWidth() * 0.5f, world().ScreenHeight() * 0.5f}); }

    // Holds the world that the pointers below look into, so they are good only as long as this
    // scene lives.
    TestWorld tw;
    Camera* camera = nullptr;
    GameObject* tap = nullptr;
    GameObject* wall = nullptr;
};

TEST(Raycast, ScreenCentreRayHitsTheNearestTaggedBox) {
    TapScene scene;
    const Ray ray = scene.CentreRay();
    const std::optional<RaycastHit> hit = Physics::Raycast(ray, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->tag, "TouchRay");
    EXPECT_EQ(hit->object, scene.tap);
    EXPECT_EQ(hit->collider, scene.tap->GetComponent<BoxCollider>());
    // The box is 2 deep around z = 0, so its near face is at z = -1, which is 9 units from the
    // camera at z = -10.
    EXPECT_NEAR(hit->point.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit->distance, glm::length(hit->point - ray.origin), 1e-3f);

    // Without the trigger the ray goes on to the wall.
    scene.tap->SetActive(false);
    const auto behind = Physics::Raycast(ray, 100.0f);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->tag, "Wall");
    // The wall is 1 thick around z = 5, so the ray meets it at 4.5.
    EXPECT_NEAR(behind->point.z, 4.5f, 1e-3f);
}

TEST(Raycast, RayThatMissesReportsNothing) {
    struct Case {
        const char* name;
        std::function<void(TapScene&)> setup;
        bool atCorner;
        float maxDistance;
    };
    // The short ray is 5 units long and the nearest face is 9 away. The other centre rays would
    // reach a box had the setup not taken both out of the way.
    const Case cases[] = {
        {"past the edge of everything", [](TapScene&) {}, true, 100.0f},
        {"too short to reach", [](TapScene&) {}, false, 5.0f},
        {"boxes moved aside this frame",
         [](TapScene& s) {
             s.tap->transform().SetPosition({30.0f, 0.0f, 0.0f});
             s.wall->transform().SetPosition({0.0f, 40.0f, 5.0f});
         },
         false, 100.0f},
        {"colliders switched off",
         [](TapScene& s) {
             s.tap->GetComponent<BoxCollider>()->SetEnabled(false);
             s.wall->SetActive(false);
         },
         false, 100.0f},
        {"objects being destroyed",
         [](TapScene& s) {
             Destroy(*s.tap);
             Destroy(*s.wall);
         },
         false, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapScene scene;
        // Proves that the untouched scene gives a hit, so a miss below can only come from the
        // case's own setup, corner or length.
        ASSERT_TRUE(Physics::Raycast(scene.CentreRay(), 100.0f).has_value());
        c.setup(scene);
        const Ray ray = c.atCorner ? scene.RayAt({1.0f, 1.0f}) : scene.CentreRay();
        EXPECT_FALSE(Physics::Raycast(ray, c.maxDistance).has_value());
    }
}

TEST(Raycast, DegenerateRaysAndEmptyWorlds) {
    TestWorld tw;
    EXPECT_FALSE(Physics::Raycast(Ray{}, 100.0f).has_value());  // no colliders yet
    MakeBox(tw.world(), "Box", {0.0f, 0.0f, 5.0f});
    // A ray with no direction has to report a miss rather than divide by its zero length.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, 100.0f).has_value());
    EXPECT_FALSE(Physics::Raycast(Ray{}, 0.0f).has_value());
    // An endless ray is allowed. The default ray starts at the origin and looks along +z, so it
    // meets the unit box around z = 5 at 4.5.
    const auto far = Physics::Raycast(Ray{}, std::numeric_limits<float>::infinity());
    ASSERT_TRUE(far.has_value());
    EXPECT_NEAR(far->distance, 4.5f, 1e-3f);
}

}  // namespace
}  // namespace hr::test
