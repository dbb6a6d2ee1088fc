/*
 * Drives a world frame by frame and checks when component hooks run, in what order, and what is
 * left after destroying, copying and reloading. Probe writes its hooks into one shared list, and
 * its callbacks let a test act from inside a hook. The tests usually build objects, clear the
 * list, step the world and compare the list with the exact order expected. Other components cover
 * late updates, singletons and references between objects.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

// Shared by all components of a test, so that the order between different objects can be compared.
std::vector<std::string> g_calls;

// Records every hook with its object's name.
class Probe : public ComponentOf<Probe> {
public:
    // Optional actions for a test; each is checked before the call, since calling an empty
    // std::function throws.
    std::function<void(Probe&)> onAwake, onStart, onUpdate;
    int updates = 0;
    void Awake() override {
        g_calls.push_back(gameObject().Name() + ".Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override { g_calls.push_back(gameObject().Name() + ".OnEnable"); }
    void Start() override {
        g_calls.push_back(gameObject().Name() + ".Start");
        if (onStart)
            onStart(*this);
    }
    void Update() override {
        // Counted before the callback, so onUpdate sees 1 on the first frame.
        ++updates;
        g_calls.push_back(gameObject().Name() + ".Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void OnDisable() override { g_calls.push_back(gameObject().Name() + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(gameObject().Name() + ".OnDestroy"); }
};

// Makes another object from inside its own Awake.
class AwakeSpawner : public ComponentOf<AwakeSpawner> {
public:
    void Awake() override {
        g_calls.push_back(gameObject().Name() + ".Awake");
        gameObject().world().CreateObject("FromAwake").AddComponent<Probe>();
    }
};

// Only LateUpdate; and a type that inherits its Update from a base it builds on.
class LateProbe : public ComponentOf<LateProbe> {
public:
    void LateUpdate() override { g_calls.push_back(gameObject().Name() + ".LateUpdate"); }
};
class InheritsUpdate : public ComponentOf<InheritsUpdate, Probe> {};
class NoHooks : public ComponentOf<NoHooks> {};

// Each copy tries to claim the instance as it wakes. The duplicate from a reload runs the release
// in OnDestroy as well, and that must leave the first one in place.
class Keeper : public ComponentOf<Keeper>, public Singleton<Keeper> {
public:
    int value = 0;
    void Awake() override { ClaimInstance(*this); }
    void OnDestroy() override { ReleaseInstance(*this); }
};

class Linked : public ComponentOf<Linked> {
public:
    ObjectRef<GameObject> child;
    ObjectRef<Probe> outside;
    // Offers both references for remapping: one to an object inside the copied tree moves to its
    // copy, one to an object outside stays.
    void RemapRefs(RefRemapper& r) override {
        r(child);
        r(outside);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global and outlives the fixture, so calls from an earlier test must be dropped.
    void SetUp() override { g_calls.clear(); }
    test::TestWorld tw;
};

TEST_F(LifecycleTest, BatchRunsAwakeAndEnableInCreationOrderThenStartBeforeUpdate) {
    World& w = tw.world();
    w.RegisterScene(0, [](World& world) {
        world.CreateObject("A").AddComponent<Probe>();
        world.CreateObject("B").AddComponent<Probe>();
    });
    w.LoadSceneNow(0);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    g_calls.clear();
    // Both Starts come before the first Update; the objects do not run start and update one after
    // the other.
    tw.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringAwakeStartAndUpdateStartNextFrame) {
    World& w = tw.world();
    Probe& maker = w.CreateObject("Maker").AddComponent<Probe>();
    maker.onStart = [&](Probe&) { w.CreateObject("FromStart").AddComponent<Probe>(); };
    maker.onUpdate = [&](Probe& self) {
        // Acts on the first frame alone, or every later update would create another set.
        if (self.updates == 1) {
            GameObject& o = w.CreateObject("FromUpdate");
            o.AddComponent<AwakeSpawner>();
            o.AddComponent<Probe>();
        }
    };
    g_calls.clear();
    // FromUpdate.Awake is expected twice, once from its spawner and once from the Probe added
    // next. FromAwake sits between them because it is made inside the spawner's Awake.
    tw.Step();
    // Made in Start: awake at once, started and updated from the next frame on.
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "Maker.Start", "FromStart.Awake", "FromStart.OnEnable", "Maker.Update",
                           "FromUpdate.Awake", "FromAwake.Awake", "FromAwake.OnEnable",
                           "FromUpdate.Awake", "FromUpdate.OnEnable"}));
    g_calls.clear();
    // FromAwake comes before FromUpdate here: its Probe was added while the spawner woke, before
    // FromUpdate had its own.
    tw.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "FromStart.Start", "FromAwake.Start", "FromUpdate.Start", "Maker.Update",
                           "FromStart.Update", "FromAwake.Update", "FromUpdate.Update"}));
}

TEST_F(LifecycleTest, DestroyInsideOwnUpdateRemovesAtEndOfFrame) {
    World& w = tw.world();
    GameObject& obj = w.CreateObject("Self");
    // The object destroys itself while its Update is still running, so it has to stay valid until
    // the frame ends.
    obj.AddComponent<Probe>().onUpdate = [](Probe& p) { Destroy(p.gameObject()); };
    GameObject& child = w.CreateObject("Child", &obj.transform());
    child.AddComponent<Probe>();
    ObjectRef<GameObject> ref(&obj);
    ObjectRef<GameObject> childRef(&child);
    g_calls.clear();
    tw.Step();
    EXPECT_FALSE(ref);
    // The child was not destroyed by name; it goes with its parent.
    EXPECT_FALSE(childRef);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Self.OnDestroy"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Child.OnDestroy"), 1);
    tw.Step();  // nothing left to update, nothing crashes
    EXPECT_EQ(w.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ReloadKeepsSurvivorsAndRebuildsTheRest) {
    World& w = tw.world();
    int builds = 0;
    w.RegisterScene(0, [&](World& world) {
        ++builds;
        world.CreateObject("Keeper").AddComponent<Keeper>();
        world.CreateObject("Level").AddComponent<Probe>();
    });
    w.LoadSceneNow(0);
    ASSERT_NE(Keeper::Instance(), nullptr);
    Keeper* first = Keeper::Instance();
    // A mark that a rebuilt Keeper would not carry, as its value starts at 0.
    first->value = 42;
    ObjectRef<GameObject> level(GameObject::Find("Level"));
    tw.Step();
    // LoadScene just asks for the reload, unlike LoadSceneNow above, which builds before it
    // returns.
    w.LoadScene(0);
    tw.Step();  // the reload runs at the end of this frame
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(level) << "scene objects are rebuilt";
    EXPECT_NE(GameObject::Find("Level"), nullptr);
    // A destroyed object stays until its frame ends, so one more frame passes before the keepers
    // are counted.
    tw.Step();
    // The duplicate removed itself; the first kept its state.
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(first->value, 42);
    int keepers = 0;
    // Counts the objects themselves, since the instance pointer would look right even with a
    // duplicate still in the world.
    for (GameObject* o : w.Objects()) {
        keepers += o->GetComponent<Keeper>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(keepers, 1);
}

TEST_F(LifecycleTest, SetActiveFiresEnableAndDisableOnTransitionsOnly) {
    World& w = tw.world();
    GameObject& parent = w.CreateObject("P");
    GameObject& child = w.CreateObject("C", &parent.transform());
    child.AddComponent<Probe>();
    g_calls.clear();
    // Four changes, two calls: this one disables the child, the parent's makes no difference to a
    // child already off, the child's own switch is held back by the parent, and the parent's
    // return enables it.
    child.SetActive(false);
    parent.SetActive(false);
    child.SetActive(true);  // still inactive in hierarchy
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeAwake) {
    World& w = tw.world();
    GameObject& obj = w.CreateObject("Late");
    // Switched off before the Probe is added; on an active object the Probe would wake at once.
    obj.SetActive(false);
    obj.AddComponent<Probe>();
    tw.Step();
    EXPECT_TRUE(g_calls.empty());
    obj.SetActive(true);
    // Activation wakes and enables at once, but Start is not among the calls, as no frame has run
    // since.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Late.Awake", "Late.OnEnable"}));
}

TEST_F(LifecycleTest, InstantiateCopiesIndependentlyAndRemapsInnerReferences) {
    World& w = tw.world();
    GameObject& outsider = w.CreateObject("Outsider");
    Probe& outsideProbe = outsider.AddComponent<Probe>();
    GameObject& tmpl = w.CreateObject("Tmpl");
    GameObject& part = w.CreateObject("Part", &tmpl.transform());
    // A position to recognise, used below to show that moving the copy's part leaves this one
    // alone.
    part.transform().SetLocalPosition({1, 2, 3});
    Linked& link = tmpl.AddComponent<Linked>();
    link.child = &part;
    link.outside = &outsideProbe;
    tmpl.AddComponent<Probe>();
    tmpl.MakeTemplate();
    // Drops the calls the original's Probe made while the object was still active.
    g_calls.clear();

    GameObject& copy = Instantiate(tmpl);
    EXPECT_TRUE(copy.ActiveSelf()) << "a template's copy comes out active";
    // One pair of calls, because the Probe sits on the root alone and the other components record
    // nothing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Tmpl.Awake", "Tmpl.OnEnable"}));
    Linked* copyLink = copy.GetComponent<Linked>();
    ASSERT_NE(copyLink, nullptr);
    ASSERT_EQ(copy.transform().ChildCount(), 1);
    // Compared with the copy's own child; a reference merely copied would still point at the
    // original part.
    EXPECT_EQ(copyLink->child.Get(), &copy.transform().GetChild(0).gameObject());
    EXPECT_EQ(copyLink->outside.Get(), &outsideProbe) << "outside references are kept";

    copy.transform().GetChild(0).SetLocalPosition({9, 9, 9});
    EXPECT_EQ(part.transform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(tmpl.ActiveSelf());
    EXPECT_EQ(GameObject::Find("Tmpl"), &copy) << "templates are not found";
}

TEST_F(LifecycleTest, FrameWalksVisitOnlyDeclaredHooksInCreationOrder) {
    // These components belong to no object, so the answer has to come from their type.
    EXPECT_EQ(NoHooks().FrameHooks(), 0);
    EXPECT_EQ(LateProbe().FrameHooks(), HOOK_LATE_UPDATE);
    // Awake, Start and the enable hooks are overridden too, but they are not part of the per-frame
    // set.
    EXPECT_EQ(Probe().FrameHooks(), HOOK_UPDATE);
    EXPECT_EQ(InheritsUpdate().FrameHooks(), HOOK_UPDATE) << "the base's Update is not empty";

    World& w = tw.world();
    w.CreateObject("L1").AddComponent<LateProbe>();
    Probe& first = w.CreateObject("U1").AddComponent<Probe>();
    w.CreateObject("None").AddComponent<NoHooks>();
    w.CreateObject("U2").AddComponent<InheritsUpdate>();
    GameObject& doomed = w.CreateObject("U3");
    doomed.AddComponent<Probe>();
    w.CreateObject("L2").AddComponent<LateProbe>();
    // Gets the Starts out of the way, so that the next frame's list holds updates and the removal
    // alone.
    tw.Step();
    // Removed during a walk: skipped for the rest of it, in both lists.
    first.onUpdate = [&](Probe&) { Destroy(doomed); };
    g_calls.clear();
    // U1 destroys U3 before its turn, so U3.Update is missing, while its OnDisable and OnDestroy
    // wait for the end of the frame. L1 was created first but follows U2, because late updates run
    // after all the updates.
    tw.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"U1.Update", "U2.Update", "L1.LateUpdate",
                                                 "L2.LateUpdate", "U3.OnDisable", "U3.OnDestroy"}));
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedWithComponentAndFrameGoesOn) {
    World& w = tw.world();
    Probe& bad = w.CreateObject("Bad").AddComponent<Probe>();
    bad.onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    // Created after Bad, so its Update comes later in the frame and would be lost if the throw
    // ended the walk.
    Probe& good = w.CreateObject("Good").AddComponent<Probe>();
    tw.Step(2);
    EXPECT_EQ(good.updates, 2);
    EXPECT_TRUE(Log::Contains("Bad (Probe) Update threw: boom"));
}

// Whatever is thrown, of whatever type, stops at its boundary, which says where it came from;
// the frame, the raise and the scene build go on.
TEST_F(LifecycleTest, EveryBoundaryStopsAnyThrowAndNamesWhereItCameFrom) {
    World& w = tw.world();
    int after = 0;
    // An int carries no message, so the log can say no more than "unknown exception".
    w.PostNextFrame([] { throw 7; });
    w.PostNextFrame([&] { ++after; });
    Probe& ticker = w.CreateObject("Ticker").AddComponent<Probe>();
    // With no delay and 0.1 s between calls, 0.35 s has room for about four; asking for three
    // below leaves slack for the step size.
    ticker.InvokeRepeating([] { throw 7; }, 0.0f, 0.1f);
    // A handler subscribed in a component's hook is named by that component.
    Event<> shout;
    // Subscribed while no component hook is running, so its message carries no component name.
    Subscription outside = shout.Subscribe([] { throw std::runtime_error("loud"); });
    Subscription inside;
    Probe& listener = w.CreateObject("Listener").AddComponent<Probe>();
    listener.onStart = [&](Probe&) {
        inside = shout.Subscribe([] { throw std::runtime_error("loud"); });
    };
    tw.StepSeconds(0.35);
    // Raised outside any frame: Listener's name in the log must come from where the handler was
    // subscribed, not from what is running now.
    shout.Raise();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Log::Contains("posted callback threw: unknown exception"));
    EXPECT_GE(Log::Count("Ticker (Probe): repeating call threw: unknown exception"), 3u)
        << "and it keeps repeating";
    EXPECT_EQ(Log::Count("Listener (Probe) event handler threw: loud"), 1u);
    // The shorter text is also part of Listener's message, so both handlers count here.
    EXPECT_EQ(Log::Count("event handler threw: loud"), 2u);

    // What a builder made before it threw is still set up: the batch ends all the same.
    w.RegisterScene(1, [](World& world) {
        world.CreateObject("Built").AddComponent<Probe>();
        throw 7;
    });
    // Returns normally although the builder throws, and the object made before the throw still
    // wakes.
    w.LoadSceneNow(1);
    EXPECT_FALSE(w.InBatch());
    // The list must hold two entries before the last two are taken; earlier calls are still in it.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(g_calls.end() - 2, g_calls.end()),
              (std::vector<std::string>{"Built.Awake", "Built.OnEnable"}));
    EXPECT_TRUE(Log::Contains("scene builder 1 threw: unknown exception"));
}

TEST_F(LifecycleTest, DestroyedComponentRefReadsAsNone) {
    World& w = tw.world();
    GameObject& obj = w.CreateObject("Obj");
    Probe& p = obj.AddComponent<Probe>();
    ObjectRef<Probe> ref(&p);
    // Destroys the component and leaves its object, which can still be asked for it after the
    // frame.
    Destroy(p);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    tw.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
}

}  // namespace
}  // namespace hr
