/*
 * Checks how a Camera maps world points to screen pixels and back, and which camera or light
 * counts as the main one. Expected pixels come from simple geometry, such as a 90 degree view or a
 * camera ten units from the origin, while the round trip runs tilted cameras through both
 * directions and compares the ends. The fixture gives each test its own world, and the screen size
 * is set on that world, not on the camera.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

// Takes away the part of `d` along the ray and measures the rest, which is right only for a unit
// direction. It measures to the whole line, so a point behind the origin can also give 0; the
// round trip checks the side separately.
float DistanceToRay(const Ray& ray, glm::vec3 p) {
    const glm::vec3 d = p - ray.origin;
    return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

// Angles are in degrees. The world owns the object; the reference is good until that object is
// destroyed.
Camera& MakeCamera(World& world, const std::string& name, glm::vec3 position, glm::vec3 euler) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<Camera>();
}

class CameraTest : public ::testing::Test {
protected:
    test::TestWorld tw;
};

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
    struct Case {
        bool orthographic;
        glm::vec3 position;
        glm::vec3 euler;
    };
    // Level, pitched, turned and rolled views, and one without perspective, so that a mistake in a
    // single axis cannot hide.
    const Case cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}},
        {false, {3, 12, -8}, {35, -20, 0}},
        {false, {-4, 2, 6}, {10, 160, 5}},
        {true, {1, 5, -10}, {20, 30, 0}},
    };
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-2, 3, 1}, {0.2f, 7, -1}};
    tw.world().SetScreenSize(540, 960);
    for (const Case& c : cases) {
        Camera& cam = MakeCamera(tw.world(), "Cam", c.position, c.euler);
        cam.SetOrthographic(c.orthographic);
        cam.SetOrthographicSize(8.0f);
        const glm::vec3 forward = cam.transform().Rotation() * glm::vec3(0, 0, 1);
        for (glm::vec3 p : points) {
            // Depth along the view, not the straight distance. For the first camera, at z = -10,
            // the point (1.5, -0.5, 2) has a depth of 12.
            const float along = glm::dot(p - c.position, forward);
            if (along <= cam.NearClip()) {
                continue;  // behind this camera
            }
            const glm::vec3 screen = cam.WorldToScreenPoint(p);
            // The z of a screen point is this depth in world units, which is what lets
            // ScreenToWorldPoint undo the projection below.
            EXPECT_NEAR(screen.z, along, 1e-3f);
            // The depth is dropped here: a pixel alone gives a ray, and the point must lie
            // somewhere on it.
            const Ray ray = cam.ScreenPointToRay(glm::vec2(screen));
            EXPECT_NEAR(DistanceToRay(ray, p), 0.0f, 2e-3f)
                << "ortho " << c.orthographic << " point " << p.x << "," << p.y << "," << p.z;
            EXPECT_GT(glm::dot(ray.direction, p - ray.origin), 0.0f);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            const glm::vec3 back = cam.ScreenToWorldPoint(screen);
            EXPECT_NEAR(glm::distance(back, p), 0.0f, 2e-3f);
        }
        Destroy(cam.gameObject());
        tw.Step();
    }
}

TEST_F(CameraTest, LeftHandedScreenDirections) {
    tw.world().SetScreenSize(540, 960);
    Camera& cam = MakeCamera(tw.world(), "Cam", {0, 0, -10}, {0, 0, 0});
    const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // +X is to the right, +Y up, +Z further away (smaller on screen).
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, centre.x);
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 0}).y, centre.y);
    // Twice as far away, 20 units against 10, the same step to the right covers half as many
    // pixels.
    EXPECT_LT(cam.WorldToScreenPoint({1, 0, 10}).x, cam.WorldToScreenPoint({1, 0, 0}).x);
    // The vertical field of view spans the screen height.
    cam.SetFieldOfView(90.0f);
    // At 90 degrees half the view's height equals the distance, so 10 up at 10 away meets the top
    // edge.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 10, 0}).y, 960.0f, 0.1f);
    // Aspect follows the world's screen.
    tw.world().SetScreenSize(1000, 500);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    // Half the height is 10 here and the aspect is 2, so the right edge lies at 20.
    EXPECT_NEAR(cam.WorldToScreenPoint({20, 0, 0}).x, 1000.0f, 0.1f);
    // The view's size at a distance reaches the screen's edges there.
    const glm::vec2 view = cam.ViewSizeAt(10.0f);
    EXPECT_NEAR(cam.WorldToScreenPoint({view.x * 0.5f, 0, 0}).x, 1000.0f, 0.1f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, -view.y * 0.5f, 0}).y, 0.0f, 0.1f);
    // A ray through the centre looks straight ahead.
    const Ray ray = cam.ScreenPointToRay({500, 250});
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
}

TEST_F(CameraTest, AViewOffsetMovesTheEyeInTheCamerasAxesAndNotItsObject) {
    tw.world().SetScreenSize(540, 960);
    Camera& cam = MakeCamera(tw.world(), "Cam", {3, 12, -8}, {35, -20, 0});
    const glm::quat r = cam.transform().Rotation();
    const glm::vec3 offset{0.4f, -0.25f, 0.0f};
    // What lies straight ahead of the shifted eye comes to the middle of the screen.
    const glm::vec3 ahead = glm::vec3(3, 12, -8) + r * offset + r * glm::vec3(0, 0, 10);
    // Without the offset the point is clearly off the middle, so the near match after
    // SetViewOffset comes from the offset.
    EXPECT_GT(glm::distance(glm::vec2(cam.WorldToScreenPoint(ahead)), glm::vec2(270, 480)), 5.0f);
    cam.SetViewOffset(offset);
    EXPECT_LT(glm::distance(glm::vec2(cam.WorldToScreenPoint(ahead)), glm::vec2(270, 480)), 1e-2f);
    EXPECT_EQ(cam.transform().Position(), glm::vec3(3, 12, -8));
    cam.SetViewOffset(glm::vec3(0.0f));
    EXPECT_GT(glm::distance(glm::vec2(cam.WorldToScreenPoint(ahead)), glm::vec2(270, 480)), 5.0f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeight) {
    tw.world().SetScreenSize(500, 1000);
    Camera& cam = MakeCamera(tw.world(), "Cam", {0, 0, -10}, {0, 0, 0});
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(4.0f);
    // Size 4 puts y = 4 on the top edge, even 30 units into the scene: depth does not shrink
    // anything here.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 4, 30}).y, 1000.0f, 1e-2f);
    // The screen is half as wide as it is high, so half the width is 4 * 0.5 = 2.
    EXPECT_NEAR(cam.WorldToScreenPoint({2, 0, 3}).x, 500.0f, 1e-2f);
    const Ray a = cam.ScreenPointToRay({0, 0});
    const Ray b = cam.ScreenPointToRay({500, 1000});
    // Rays from opposite corners run parallel; with perspective they would spread apart.
    EXPECT_NEAR(glm::dot(a.direction, b.direction), 1.0f, 1e-6f);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera(tw.world(), "First", {}, {});
    EXPECT_EQ(Camera::Main(), &first);
    Camera& tagged = MakeCamera(tw.world(), "Tagged", {}, {});
    tagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.SetEnabled(false);
    // Being active comes before the tag: a disabled tagged camera loses to an untagged one that is
    // active.
    EXPECT_EQ(Camera::Main(), &first);
    first.gameObject().SetActive(false);
    // None is active: the first camera still answers.
    EXPECT_EQ(Camera::Main(), &first);
    tagged.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &tagged);
    Destroy(tagged.gameObject());
    tw.Step();
    EXPECT_EQ(Camera::Main(), &first);

    // Cameras of another world do not count.
    World other;
    other.CreateObject("Elsewhere").AddComponent<Camera>().gameObject().SetTag("MainCamera");
    // Main takes no world, so the current one is set before asking. The other world's camera is
    // tagged and enabled, yet the inactive `first` still wins.
    tw.world().MakeCurrent();
    EXPECT_EQ(Camera::Main(), &first);
}

TEST_F(CameraTest, LightShinesAlongItsForward) {
    GameObject& go = tw.world().CreateObject("Sun");
    go.transform().SetEulerAngles({90, 0, 0});
    auto& light = go.AddComponent<DirectionalLight>();
    EXPECT_EQ(DirectionalLight::Main(), &light);
    // Pitched down 90 degrees, +Z turns to -Y: straight down.
    EXPECT_NEAR(light.Direction().y, -1.0f, 1e-5f);
    light.SetEnabled(false);
    // Unlike Camera::Main, this has no fallback: with its one light disabled, the world has no
    // main light.
    EXPECT_EQ(DirectionalLight::Main(), nullptr);
}

}  // namespace
}  // namespace hr
