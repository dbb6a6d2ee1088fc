/*
 * Checks box colliders from two sides: the size, centre and world bounds they report, and the
 * surface that a downward ray meets in the simulation. Each test changes a transform, a size or a
 * parent and compares surface heights with values worked out by hand. The last test also counts
 * the registered colliders, to show that templates and destroyed copies take no part.
 */
#include <optional>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "tests/engine/physics/physics_fixture.h"

namespace hr::test {
namespace {

// Height of the first surface met by a ray coming down at (x, z), or none.
std::optional<float> SurfaceY(float x, float z) {
    // Starts at y = 100 and reaches down to y = -100, so the test shapes must lie between those
    // heights.
    const auto hit = Physics::Raycast(Ray{{x, 100.0f, z}, {0.0f, -1.0f, 0.0f}}, 200.0f);
    if (!hit) {
        return std::nullopt;
    }
    return hit->point.y;
}

TEST(BoxCollider, FitsTheMeshOfAScaledObjectAndFollowsItsTransform) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& obj = world.CreateObject("Slab");
    obj.transform().SetPosition({1.0f, 2.0f, 3.0f});
    obj.transform().SetLocalScale({3.0f, 2.0f, 1.0f});
    obj.AddComponent<MeshFilter>(Mesh::Box(Bounds{{0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 4.0f}}));
    BoxCollider& collider = obj.AddComponent<BoxCollider>();

    // Size and centre are in the object's own space, so they equal the mesh bounds, without the
    // scale.
    test::ExpectVec(collider.Size(), {2.0f, 1.0f, 4.0f});
    test::ExpectVec(collider.Center(), {0.0f, 0.5f, 0.0f});
    const Bounds world0 = collider.WorldBounds();
    // The centre offset of 0.5 is scaled by 2 and added to the position: y = 2 + 1 = 3. The size
    // is scaled per axis: 2 * 3, 1 * 2 and 4 * 1.
    test::ExpectVec(world0.center, {1.0f, 3.0f, 3.0f});
    test::ExpectVec(world0.size, {6.0f, 2.0f, 4.0f});
    // The simulated box has the scaled size too: its top is at 3 + 1, its x edge at 1 + 3.
    EXPECT_NEAR(SurfaceY(1.0f, 3.0f).value_or(-1.0f), 4.0f, 1e-3f);
    EXPECT_TRUE(SurfaceY(3.9f, 3.0f).has_value());
    EXPECT_FALSE(SurfaceY(4.1f, 3.0f).has_value());

    // Values stay writable after fitting.
    collider.SetSize({2.0f, 2.0f, 4.0f});
    collider.SetCenter({0.0f, 0.0f, 0.0f});
    tw.Step();
    // The top stays at 4 by other numbers: the centre is now at y = 2 and half the scaled height
    // is 2.
    EXPECT_NEAR(SurfaceY(1.0f, 3.0f).value_or(-1.0f), 4.0f, 1e-3f);
    test::ExpectVec(collider.WorldBounds().size, {6.0f, 4.0f, 4.0f});

    // Reparented under a scaled, moved parent, the world box follows the whole chain.
    GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({0.0f, 10.0f, 0.0f});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    // Passing false keeps the local values, so the parent's scale of 2 applies to them: the
    // position (1, 2, 3) becomes (2, 4, 6), then rises by 10 to y = 14. The bounds follow at once,
    // before any step.
    obj.transform().SetParent(&parent.transform(), false);
    const Bounds moved = collider.WorldBounds();
    test::ExpectVec(moved.center, {2.0f, 14.0f, 6.0f});
    test::ExpectVec(moved.size, {12.0f, 8.0f, 8.0f});
    tw.Step();
    // Half of the height 8 above the centre at 14. In x the box ends at 2 + 6 = 8, so a ray at 7.9
    // still hits.
    EXPECT_NEAR(SurfaceY(2.0f, 6.0f).value_or(-1.0f), 18.0f, 1e-3f);
    EXPECT_TRUE(SurfaceY(7.9f, 6.0f).has_value());
}

TEST(BoxCollider, RotatedBoxIsHitOnItsRotatedFaces) {
    TestWorld tw;
    GameObject& obj = MakeBox(tw.world(), "Diamond", {0.0f, 0.0f, 0.0f});
    obj.transform().SetEulerAngles({0.0f, 0.0f, 45.0f});
    // A unit cube turned 45 degrees about Z puts a corner on top, sqrt(0.5) up.
    EXPECT_NEAR(SurfaceY(0.0f, 0.0f).value_or(-1.0f), std::sqrt(0.5f), 1e-3f);
    // The face falls at 45 degrees from the corner, so half a unit sideways lowers it by half a
    // unit.
    EXPECT_NEAR(SurfaceY(0.5f, 0.0f).value_or(-1.0f), std::sqrt(0.5f) - 0.5f, 1e-3f);
}

TEST(BoxCollider, SameSizedBoxesShareAShapeThatScalingOneLeavesAlone) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& a = MakeBox(world, "A", {0.0f, 0.0f, 0.0f});
    MakeBox(world, "B", {5.0f, 0.0f, 0.0f});
    tw.Step();
    a.transform().SetLocalScale({1.0f, 4.0f, 1.0f});
    tw.Step();
    EXPECT_NEAR(SurfaceY(0.0f, 0.0f).value_or(-1.0f), 2.0f, 1e-3f);
    // The neighbour keeps its half height of 0.5; had the shared shape been altered in place, it
    // would have grown to 2 as well.
    EXPECT_NEAR(SurfaceY(5.0f, 0.0f).value_or(-1.0f), 0.5f, 1e-3f);
    a.transform().SetLocalScale(glm::vec3(1.0f));
    // No step comes between the change of scale and this ray, so the query itself must see the new
    // transform.
    EXPECT_NEAR(SurfaceY(0.0f, 0.0f).value_or(-1.0f), 0.5f, 1e-3f);
}

TEST(BoxCollider, CopiesKeepTheirValuesAndTemplatesStayOutOfTheSimulation) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& original = world.CreateObject("Rubble");
    original.AddComponent<MeshFilter>(Mesh::Box());
    BoxCollider& source = original.AddComponent<BoxCollider>();
    source.SetSize({2.0f, 3.0f, 4.0f});
    source.SetIsTrigger(true);
    original.MakeTemplate();
    // Turning the object into a template takes its collider out of the simulation, though the
    // component keeps its values for copies.
    EXPECT_EQ(SystemOf(world).ColliderCount(), 0u);

    GameObject& copy = Instantiate(original, glm::vec3(0.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
    const BoxCollider* collider = copy.GetComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    test::ExpectVec(collider->Size(), {2.0f, 3.0f, 4.0f});
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_EQ(SystemOf(world).ColliderCount(), 1u);
    // Half of the copied height 3, which shows that the simulated shape uses the copied size and
    // not the unit mesh.
    EXPECT_NEAR(SurfaceY(0.0f, 0.0f).value_or(-1.0f), 1.5f, 1e-3f);

    Destroy(copy);
    tw.Step();
    EXPECT_EQ(SystemOf(world).ColliderCount(), 0u);
    EXPECT_FALSE(SurfaceY(0.0f, 0.0f).has_value());
}

}  // namespace
}  // namespace hr::test
