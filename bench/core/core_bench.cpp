// Costs of the engine core's hot paths, each beside a bare baseline measured in the same run.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace hr {
namespace {

// Shared by the component and tween pairs, so that both sides of each comparison divide by the
// same number of items.
constexpr int COUNT = 10000;

class Counter : public ComponentOf<Counter> {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Baseline: the same virtual call over a flat array, without the engine's checks.
struct BareBase {
    virtual ~BareBase() = default;
    virtual void Tick() = 0;
};
struct BareCounter : BareBase {
    int ticks = 0;
    void Tick() override { ++ticks; }
};

void BM_ComponentUpdate(benchmark::State& state) {
    World world;
    for (int i = 0; i < COUNT; ++i) {
        world.CreateObject("c").AddComponent<Counter>();
    }
    // Stepped once before the timed loop, so the first frame's extra work stays out of the figure.
    world.Step(1.0f / 60.0f);  // Start runs
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    // The rate flag divides the number of updates by the measured time and the invert flag turns
    // that into time per update. With 100 iterations, 100 * 10000 = 1,000,000 updates in 0.005 s
    // give 5e-9 s, or 5 ns each.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The unit applies to the time of a whole iteration, which is one step over all 10,000 components.
BENCHMARK(BM_ComponentUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareVirtualUpdate(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> items;
    for (int i = 0; i < COUNT; ++i) {
        items.push_back(std::make_unique<BareCounter>());
    }
    for (auto _ : state) {
        for (auto& it : items) {
            it->Tick();
        }
        // Makes the compiler treat memory as read and changed here, so the increments of one pass
        // cannot be dropped or merged with those of the next.
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualUpdate)->Unit(benchmark::kMicrosecond);

void BM_TweenStep(benchmark::State& state) {
    World world;
    std::vector<GameObject*> objs;
    for (int i = 0; i < COUNT; ++i) {
        GameObject& o = world.CreateObject("t");
        // The very long duration keeps the tweens running throughout: at 1/60 a step, 1e6 would
        // take about 60 million steps.
        Tweens::LocalMove(o.transform(), {1, 2, 3}, 1e6f).SetEase(Ease::OutQuad);
    }
    world.Step(1.0f / 60.0f);
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

// Baseline: ease and write the position straight into the transform.
void BM_BareTweenStep(benchmark::State& state) {
    World world;
    std::vector<Transform*> ts;
    for (int i = 0; i < COUNT; ++i) {
        ts.push_back(&world.CreateObject("t").transform());
    }
    float t = 0.0f;
    for (auto _ : state) {
        // A slightly different t each time keeps the eased value from being a constant. It is
        // eased once per iteration and shared by all 10,000 writes, so the baseline is mostly the
        // cost of SetLocalPosition.
        t += 1e-6f;
        const float e = EaseValue(Ease::OutQuad, t);
        for (Transform* tr : ts) {
            tr->SetLocalPosition(glm::vec3(1, 2, 3) * e);
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareTweenStep)->Unit(benchmark::kMicrosecond);

void BM_EventRaise10(benchmark::State& state) {
    Event<> ev;
    int hits = 0;
    std::vector<Subscription> subs;
    for (int i = 0; i < 10; ++i) {
        // The subscriptions are held in subs until the function ends. Being declared after ev and
        // hits, subs is destroyed before both.
        subs.push_back(ev.Subscribe([&] { ++hits; }));
    }
    for (auto _ : state) {
        ev.Raise();
    }
    // Counts as a use of hits, so the compiler has to keep the increments that lead to it.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_EventRaise10);

void BM_BareFunctions10(benchmark::State& state) {
    int hits = 0;
    // Ten copies of one lambda, each with its own std::function but all adding to the same hits
    // through the captured reference.
    std::vector<std::function<void()>> fns(10, [&] { ++hits; });
    for (auto _ : state) {
        for (auto& f : fns) {
            f();
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareFunctions10);

class Part : public ComponentOf<Part> {
public:
    ObjectRef<GameObject> link;
    void RemapRefs(RefRemapper& r) override { r(link); }
};

void BM_InstantiateDestroy10(benchmark::State& state) {
    World world;
    GameObject& root = world.CreateObject("root");
    root.AddComponent<Part>();
    for (int i = 0; i < 9; ++i) {
        GameObject& c = world.CreateObject("child", &root.transform());
        // Each of the nine children points back at the root, which gives the tree references
        // between its own objects as well as parent links.
        c.AddComponent<Part>().link = &root;
    }
    // The tree is built and made a template once, outside the timed loop, so an iteration covers
    // only the copy and its removal.
    root.MakeTemplate();
    for (auto _ : state) {
        GameObject& copy = Instantiate(root);
        Destroy(copy);
        // Flushing inside the loop charges each iteration for its own removals and keeps destroyed
        // objects from piling up in the world.
        world.FlushDestroyed();
    }
}
BENCHMARK(BM_InstantiateDestroy10);

// Baseline: make and remove the same ten objects by hand, without the copy.
void BM_BareCreateDestroy10(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        GameObject& r = world.CreateObject("root");
        r.AddComponent<Part>();
        for (int i = 0; i < 9; ++i) {
            // One root and nine children match the template's ten objects, but link stays unset
            // here.
            world.CreateObject("child", &r.transform()).AddComponent<Part>();
        }
        Destroy(r);
        world.FlushDestroyed();
    }
}
BENCHMARK(BM_BareCreateDestroy10);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
