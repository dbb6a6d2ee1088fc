/*
 * Steps small worlds frame by frame and compares falling, resting and colliding boxes with results
 * worked out by hand. The tests cover free fall, colliders that belong to a body, contact and
 * trigger callbacks, sleeping and waking, copies of templates, repeatable runs and the fixed step
 * rate. Each scenario builds its own TestWorld, so no bodies or counts carry over from one to the
 * next. Changes made between steps, such as Destroy or a moved floor, are checked after the
 * following step or steps.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "tests/engine/physics/physics_fixture.h"

namespace hr::test {
namespace {

// A positive size. Down is -y, so the formulas below subtract it.
constexpr float G = 9.81f;

TEST(Rigidbody, StartVelocityAndGravityActFromTheFirstStep) {
    struct Case {
        const char* name;
        bool useGravity;
        glm::vec3 velocity;
    };
    const Case cases[] = {
        {"falling with a push down", true, {0.0f, -1.0f, 0.0f}},
        {"weightless drift", false, {1.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        GameObject& box = tw.world().CreateObject("Box");
        box.transform().SetPosition({0.0f, 10.0f, 0.0f});
        box.transform().SetLocalScale(glm::vec3(0.5f));
        Rigidbody& body = box.AddComponent<Rigidbody>();
        body.SetUseGravity(c.useGravity);
        body.SetVelocity(c.velocity);

        const int frames = 30;
        tw.Step(frames);
        // Bullet integrates velocity first, then position, once per 1/60 s step.
        const float g = c.useGravity ? G : 0.0f;
        const float dt = STEP;
        const float n = static_cast<float>(frames);
        // For the falling case 30 steps are half a second, so the speed is -1 - 9.81 * 0.5 =
        // -5.905.
        const glm::vec3 expectedVelocity = c.velocity + glm::vec3(0.0f, -g * n * dt, 0.0f);
        // After step k the speed has gained k * g * dt, so the drop is g * dt * dt * (1 + 2 + ...
        // + n), which is where n * (n + 1) / 2 comes from. With n = 30 that is 1.267, and the
        // falling box ends at 10 - 0.5 - 1.267 = 8.233. The plain g * t * t / 2 would give 1.226
        // and miss the tolerance.
        const glm::vec3 expectedPosition = glm::vec3(0.0f, 10.0f, 0.0f) + c.velocity * n * dt -
                                           glm::vec3(0.0f, g * dt * dt * n * (n + 1) * 0.5f, 0.0f);
        const glm::vec3 v = body.Velocity();
        const glm::vec3 p = box.transform().Position();
        EXPECT_NEAR(v.x, expectedVelocity.x, 1e-3f);
        EXPECT_NEAR(v.y, expectedVelocity.y, 1e-3f);
        EXPECT_NEAR(v.z, expectedVelocity.z, 1e-3f);
        EXPECT_NEAR(p.x, expectedPosition.x, 1e-3f);
        EXPECT_NEAR(p.y, expectedPosition.y, 1e-3f);
        EXPECT_NEAR(p.z, expectedPosition.z, 1e-3f);
        // Writing the simulated pose back to the transform must leave the scale alone.
        EXPECT_EQ(box.transform().LocalScale(), glm::vec3(0.5f));
    }
}

TEST(Rigidbody, AddedAloneMakesItsOwnFittedCollider) {
    TestWorld tw;
    GameObject& obj = tw.world().CreateObject("Floor");
    obj.AddComponent<MeshFilter>(Mesh::Box(Bounds{{0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 3.0f}}));
    Rigidbody& body = obj.AddComponent<Rigidbody>();
    // No step has run yet: the collider has to exist, sized from the mesh bounds, as soon as the
    // body is added.
    const BoxCollider* collider = obj.GetComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->Size(), glm::vec3(2.0f, 1.0f, 3.0f));
    EXPECT_EQ(collider->AttachedRigidbody(), &body);
    EXPECT_EQ(body.Collider(), collider);
}

TEST(Rigidbody, ExtraBoxesOnItsObjectNeverPushIt) {
    TestWorld tw;
    GameObject& obj = MakeFallingBox(tw.world(), "Body", {0.0f, 10.0f, 0.0f});
    // Overlaps the body's own box and follows the object as a static one would.
    obj.AddComponent<BoxCollider>().SetCenter({0.3f, 0.0f, 0.0f});
    tw.Step(30);
    const Rigidbody& body = *obj.GetComponent<Rigidbody>();
    // Free fall for 30 steps gives -4.905. A contact between the two boxes of the same object
    // would change this speed.
    EXPECT_NEAR(body.Velocity().y, -G * 30.0f * STEP, 1e-3f);
    // Pushed by its own extra box, it would chase it sideways.
    EXPECT_NEAR(obj.transform().Position().x, 0.0f, 1e-4f);

    // Dropping a box in mid-fall must not stop or restart the body, so the speed goes on to -9.81
    // * 32 / 60 = -5.232.
    Destroy(*obj.GetComponentsInChildren<BoxCollider>().back());
    tw.Step(2);
    EXPECT_NEAR(body.Velocity().y, -G * 32.0f * STEP, 1e-3f);
}

TEST(Rigidbody, FirstContactWithACatcherFiresOnceOnBothSidesEvenWhenItDestroysTheBox) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& catcher = MakeBox(world, "Catcher", {0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
    HitProbe& catcherProbe = catcher.AddComponent<HitProbe>();
    // Destroys the box from inside the contact callback, while the other side of the same contact
    // may still be waiting for its call. The box's own probe must get its hit all the same.
    catcherProbe.onHit = [](HitProbe&, GameObject& other) { Destroy(other); };
    GameObject& box = MakeFallingBox(world, "Box", {0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    int boxHits = 0;
    std::string boxHitWith;
    box.AddComponent<HitProbe>().onHit = [&](HitProbe&, GameObject& other) {
        ++boxHits;
        // Copies the name, because the object it came from may be gone when the test reads it.
        boxHitWith = other.Name();
    };

    ASSERT_TRUE(tw.StepUntil([&] { return catcherProbe.hits > 0; }, 300));
    EXPECT_EQ(catcherProbe.hits, 1);
    EXPECT_EQ(catcherProbe.lastOther, "Box");
    EXPECT_EQ(boxHits, 1);
    EXPECT_EQ(boxHitWith, "Catcher");
    // The contact arrived after the step and before this frame's Update.
    EXPECT_EQ(catcherProbe.updateFrameAtHit + 1, catcherProbe.hitFrame);
    // The destroyed box is already out of the world when the step that hit it returns.
    EXPECT_EQ(world.Find("Box"), nullptr);

    // A further second shows that neither side gets the contact again and that the catcher's
    // collider is the only one left.
    tw.Step(60);
    EXPECT_EQ(catcherProbe.hits, 1);
    EXPECT_EQ(boxHits, 1);
    EXPECT_EQ(SystemOf(world).ColliderCount(), 1u);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST(Rigidbody, TriggerLetsAFallingBoxThroughButReportsIt) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& trigger = MakeBox(world, "Trigger", {0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
    trigger.GetComponent<BoxCollider>()->SetIsTrigger(true);
    HitProbe& triggerProbe = trigger.AddComponent<HitProbe>();
    GameObject& box = MakeFallingBox(world, "Box", {0.0f, 2.0f, 0.0f});
    HitProbe& boxProbe = box.AddComponent<HitProbe>();

    tw.Step(90);
    // Starting at rest from y = 2, 90 free steps drop the box by about 11.2. Had the trigger held
    // it, it would have stopped above y = 0.
    EXPECT_LT(box.transform().Position().y, -2.0f);
    EXPECT_EQ(triggerProbe.hits, 1);
    EXPECT_EQ(triggerProbe.lastOther, "Box");
    EXPECT_EQ(boxProbe.hits, 1);
}

// Follows one box through its whole life: it falls as a body, stays in place as a static collider
// once the body is destroyed, and leaves the system with its object.
TEST(Rigidbody, RemovingTheBodyLeavesAStaticBoxAndDestroyingTheObjectLeavesNothing) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& box = MakeFallingBox(world, "Box", {0.0f, 5.0f, 0.0f});
    tw.Step(10);
    Destroy(*box.GetComponent<Rigidbody>());
    tw.Step();
    // Read after the step that follows the Destroy, so that the removal has been carried out and
    // the height can be compared exactly further down.
    const float heldAt = box.transform().Position().y;
    EXPECT_LT(heldAt, 5.0f);
    tw.Step(30);
    EXPECT_EQ(box.transform().Position().y, heldAt);
    EXPECT_EQ(box.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);

    // Now static, it catches another box.
    GameObject& second = MakeFallingBox(world, "Second", {0.0f, heldAt + 3.0f, 0.0f});
    tw.Step(120);
    // Two unit boxes rest with their centres 1 apart. The tolerance leaves room for the small gap
    // or overlap a contact solver settles with.
    EXPECT_NEAR(second.transform().Position().y, heldAt + 1.0f, 0.05f);

    Destroy(box);
    Destroy(second);
    tw.Step();
    EXPECT_EQ(SystemOf(world).ColliderCount(), 0u);
    tw.Step(5);
    EXPECT_EQ(ErrorCount(), 0u);
}

// A sleeping body is not simulated, so nothing would pull it down when its support goes. Each way
// of taking the floor away therefore has to wake what lay on it.
TEST(Rigidbody, SleepingBoxFallsWhenItsFloorGoes) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> takeFloorAway;
    };
    const Case cases[] = {
        {"floor switched off", [](GameObject& floor) { floor.SetActive(false); }},
        {"floor moved aside",
         [](GameObject& floor) {
             floor.transform().SetPosition({10.0f, 0.0f, 0.0f});
         }},
        {"floor shrunk",
         [](GameObject& floor) {
             floor.transform().SetLocalScale({0.1f, 1, 0.1f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        World& world = tw.world();
        GameObject& floor = MakeBox(world, "Floor", {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
        // The box is off centre and covers 0.7 to 1.7 in x and z. The full floor reaches to 2 and
        // holds it, while the shrunk one stays near the origin and no longer lies under it.
        GameObject& box = MakeFallingBox(world, "Box", {1.2f, 1.2f, 1.2f});
        Rigidbody& body = *box.GetComponent<Rigidbody>();
        ASSERT_TRUE(tw.StepUntil([&] { return body.IsSleeping(); }, 1200));
        const float restY = box.transform().Position().y;
        // The floor's top is at 0.5 and half the box is 0.5, so its centre rests at 1.
        EXPECT_NEAR(restY, 1.0f, 0.05f);

        c.takeFloorAway(floor);
        tw.Step(30);
        EXPECT_FALSE(body.IsSleeping());
        // Half a second of free fall is about 1.27 units, well past the 0.5 asked for here.
        EXPECT_LT(box.transform().Position().y, restY - 0.5f);
    }
}

// Sets its object where it already is, every frame, as an easing that has arrived does.
class SameSpotEveryFrame : public ComponentOf<SameSpotEveryFrame> {
public:
    // Goes through the setter although the value stays the same, so the physics side has to tell a
    // real move from a mere write.
    void Update() override { transform().SetLocalPosition(transform().LocalPosition()); }
};

// The floor does not move itself, its parent does. Writing the parent's position again must not
// wake the box, yet a real move of the parent must reach the floor's collider and wake it at once.
TEST(Rigidbody, FloorWhoseParentIsSetInPlaceLetsItsLoadSleepUntilItReallyMoves) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& stack = world.CreateObject("Stack");
    stack.AddComponent<SameSpotEveryFrame>();
    GameObject& floor = MakeBox(world, "Floor", {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    floor.transform().SetParent(&stack.transform());
    GameObject& box = MakeFallingBox(world, "Box", {0.5f, 1.2f, 0.5f});
    Rigidbody& body = *box.GetComponent<Rigidbody>();
    ASSERT_TRUE(tw.StepUntil([&] { return body.IsSleeping(); }, 1200))
        << "a box that did not move must not wake what rests on it";

    stack.transform().SetPosition({0.0f, -0.5f, 0.0f});
    tw.Step();
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_TRUE(tw.StepUntil([&] { return body.IsSleeping(); }, 1200));
    // The stack went down by 0.5, so the resting height goes from 1 to 0.5.
    EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.05f) << "it followed the floor down";
}

TEST(Rigidbody, TemplateCopiesFallOnTheirOwn) {
    TestWorld tw;
    World& world = tw.world();
    GameObject& original = world.CreateObject("Piece");
    original.AddComponent<Rigidbody>().SetVelocity({0.0f, 5.0f, 0.0f});
    // The template stays out of the simulation: only its two copies are counted as colliders
    // below, and it never leaves the origin.
    original.MakeTemplate();
    GameObject& a = Instantiate(original, glm::vec3(0, 10, 0), glm::quat(1, 0, 0, 0));
    GameObject& b = Instantiate(original, glm::vec3(5, 20, 0), glm::quat(1, 0, 0, 0));
    // Overrides the copied start velocity on this copy alone. It falls from 10 to about 8.73,
    // while the other rises from 20 by 2.5 - 1.27 to about 21.23.
    a.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(SystemOf(world).ColliderCount(), 2u);
    tw.Step(30);
    EXPECT_LT(a.transform().Position().y, 10.0f);
    EXPECT_GT(b.transform().Position().y, 20.0f);  // took the template's start velocity
    EXPECT_EQ(original.transform().Position(), glm::vec3(0.0f));
}

// Poses of a tumbling pile after `steps`, bit for bit.
std::vector<float> RunPile(int steps) {
    // A new world for every call, so that nothing left from an earlier run can affect the result.
    TestWorld tw;
    World& world = tw.world();
    MakeBox(world, "Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        const float fi = static_cast<float>(i);
        GameObject& box = MakeFallingBox(world, "Box" + std::to_string(i),
                                         {0.3f * std::sin(fi), 1.0f + 1.1f * fi, 0.2f * fi - 1.0f});
        // Angles, offsets and spins come from the index alone. With no random input, a difference
        // between two runs can only come from the simulation.
        box.transform().SetEulerAngles({10.0f * fi, 25.0f * fi, 5.0f});
        box.GetComponent<Rigidbody>()->SetAngularVelocity({0.5f, 0.0f, 0.3f * fi});
        boxes.push_back(&box);
    }
    tw.Step(steps);
    std::vector<float> out;
    for (GameObject* box : boxes) {
        const glm::vec3 p = box->transform().Position();
        const glm::quat q = box->transform().Rotation();
        // Seven floats a box, position first and then rotation. The test below finds single values
        // by this layout.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsSystem, SameSceneGivesTheSamePosesEveryRun) {
    const std::vector<float> first = RunPile(300);
    const std::vector<float> second = RunPile(300);
    ASSERT_EQ(first.size(), second.size());
    // Compares the bits, not the values: 0.0 and -0.0 would pass as equal with == but count as a
    // difference here.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // And the pile really moved: the top box is far below where it started.
    EXPECT_LT(first[11 * 7 + 1], 1.0f + 1.1f * 11.0f - 3.0f);
    EXPECT_NE(first, RunPile(150));
}

// Frame time is saved up and spent in whole steps. At 1/120 s a frame, two frames pay for one step
// of 1/60 s, so ten frames give five. A stall of 0.5 s would be 30 steps, but a single frame runs
// no more than the maximum.
TEST(PhysicsSystem, StepsAtItsFixedRateFromTheFrameTime) {
    struct Case {
        const char* name;
        float frameTime;
        float timestep;
        int frames;
        std::uint64_t steps;
    };
    const Case cases[] = {
        {"one step a frame", 1.0f / 60.0f, 1.0f / 60.0f, 10, 10},
        {"two steps a frame", 1.0f / 30.0f, 1.0f / 60.0f, 10, 20},
        {"every other frame", 1.0f / 120.0f, 1.0f / 60.0f, 10, 5},
        {"faster rate", 1.0f / 60.0f, 1.0f / 120.0f, 10, 20},
        {"a stall is capped", 0.5f, 1.0f / 60.0f, 1,
         static_cast<std::uint64_t>(PhysicsSystem::DEFAULT_MAX_STEPS_PER_FRAME)},
        {"paused", 0.0f, 1.0f / 60.0f, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        MakeBox(tw.world(), "Box", glm::vec3(0.0f));
        PhysicsSystem& physics = SystemOf(tw.world());
        physics.SetFixedTimestep(c.timestep);
        for (int i = 0; i < c.frames; ++i) {
            tw.world().Step(c.frameTime);
        }
        // The count has to match exactly, so a step lost or gained through float rounding in the
        // saved time would show.
        EXPECT_EQ(physics.StepCount(), c.steps);
    }
}

}  // namespace
}  // namespace hr::test
