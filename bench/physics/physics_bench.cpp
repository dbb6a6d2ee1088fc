// Cost of a physics step and a raycast through the engine, beside the same scene in a bare
// Bullet world built in this program.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/bench_table.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace hr {
namespace {

// Builds the same pile of falling boxes twice, once from engine objects and once straight in
// Bullet, and compares what a step and a downward ray cost in each. BoxStart feeds both scenes, so
// they begin alike, and EpisodeDivergence reports how far apart they end before anything is timed.
// The step benchmarks rebuild their scene with the clock paused whenever an episode runs out,
// while the raycast ones settle a scene first and then leave it still. RatioReporter collects the
// CPU times by benchmark name, and main looks them up there for the ratios, so the names it asks
// for must match the registered ones.
constexpr int BOXES = 200;
constexpr int EPISODE_STEPS = 240;  // 4 s: the boxes fall, land, pile and settle
constexpr int EPISODES = 10;
constexpr float STEP = 1.0f / 60.0f;

// 10 x 10 columns, two layers, a little stagger so they do not land flat on each other.
glm::vec3 BoxStart(int i) {
    // For i = 137 this gives layer 1, row 3 and column 7, which puts the box at x = 10.5 - 7 + 0.1
    // = 3.6, y = 2 + 1.6 + 0.15 = 3.75 and z = 4.5 - 7 = -2.5.
    const int layer = i / 100;
    const int row = (i % 100) / 10;
    const int col = i % 10;
    return {static_cast<float>(col) * 1.5f - 7.0f + 0.1f * static_cast<float>(layer),
            2.0f + static_cast<float>(layer) * 1.6f + 0.05f * static_cast<float>(row),
            static_cast<float>(row) * 1.5f - 7.0f};
}

// ---------------------------------------------------------------- through the engine

struct EngineScene {
    EngineScene() {
        GameObject& floor = world->CreateObject("Floor");
        // With a height of 1 and its centre at -0.5, the floor has its top at y = 0, as in
        // BareScene.
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
        for (int i = 0; i < BOXES; ++i) {
            GameObject& box = world->CreateObject("Box");
            box.transform().SetPosition(BoxStart(i));
            box.AddComponent<BoxCollider>();
            box.AddComponent<Rigidbody>();
        }
        world->Step(0.0f);  // Starts run; no time passes
    }
    std::unique_ptr<World> world = std::make_unique<World>();
};

void BM_EngineStep(benchmark::State& state) {
    std::unique_ptr<EngineScene> scene;
    // Starting at the episode's end makes the first iteration build the scene.
    int step = EPISODE_STEPS;
    for (auto _ : state) {
        if (step == EPISODE_STEPS) {
            state.PauseTiming();
            // The old world is destroyed before the new one is built; assigning alone would keep
            // both alive for a moment.
            scene.reset();
            scene = std::make_unique<EngineScene>();
            step = 0;
            state.ResumeTiming();
        }
        scene->world->Step(STEP);
        ++step;
    }
}
// 240 * 10 = 2400 iterations make ten whole episodes, so falling, landing and resting weigh the
// same in both averages. A fixed count also adds "/iterations:2400" to the benchmark's name, which
// main has to append when it looks the time up.
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond)->Iterations(EPISODE_STEPS* EPISODES);

// ---------------------------------------------------------------- bare Bullet

struct BareScene {
    BareScene() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        floor = MakeBody(floorShape, 0.0f, btVector3(0.0f, -0.5f, 0.0f));
        for (int i = 0; i < BOXES; ++i) {
            const glm::vec3 p = BoxStart(i);
            boxes.push_back(MakeBody(boxShape, 1.0f, btVector3(p.x, p.y, p.z)));
        }
    }
    // The bodies are declared after the world and so are destroyed before it. Taking them out
    // first keeps the world from holding pointers to freed bodies.
    ~BareScene() {
        for (auto& b : boxes) {
            world.removeRigidBody(b.get());
        }
        world.removeRigidBody(floor.get());
    }
    // Adds the body to the world, which keeps only a raw pointer; the caller owns the result and
    // must remove it from the world before letting it go. The shape is referenced too and must
    // outlive the body.
    std::unique_ptr<btRigidBody> MakeBody(btBoxShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Bullet treats a body of mass 0 as static, and it needs no inertia; the floor is made
        // this way.
        if (mass > 0.0f) {
            shape.calculateLocalInertia(mass, inertia);
        }
        // There is no motion state, so the start transform is set on the construction info and the
        // current one is read from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        return body;
    }

    // The order of these members matters: the world takes pointers to the four above it, so they
    // must be constructed before it and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents, so this is the 40 x 1 x 40 floor of EngineScene.
    btBoxShape floorShape{btVector3(20.0f, 0.5f, 20.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btRigidBody>> boxes;
};

void BM_BareBulletStep(benchmark::State& state) {
    std::unique_ptr<BareScene> scene;
    int step = EPISODE_STEPS;
    for (auto _ : state) {
        if (step == EPISODE_STEPS) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<BareScene>();
            step = 0;
            state.ResumeTiming();
        }
        // The elapsed time equals the fixed step, so each call advances exactly one substep with
        // nothing carried over.
        scene->world.stepSimulation(STEP, 1, STEP);
        ++step;
    }
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond)->Iterations(EPISODE_STEPS* EPISODES);

// ---------------------------------------------------------------- raycasts

// A ray straight down onto one of the settled boxes, as a tap test casts one per press.
void BM_EngineRaycast(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < EPISODE_STEPS; ++i) {
        scene.world->Step(STEP);
    }
    // Box 55 starts at x = 0.5 and z = 0.5 in the lower layer. The ray starts at y = 30, well
    // above the highest start position of 4.05.
    const glm::vec3 target = BoxStart(55);
    const Ray ray{{target.x, 30.0f, target.z}, {0.0f, -1.0f, 0.0f}};
    int hits = 0;
    for (auto _ : state) {
        auto hit = Physics::Raycast(*scene.world, ray, 100.0f);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    // A ray that never hits would time the wrong work. The error also keeps the run out of
    // RatioReporter, so no raycast figure is printed for it.
    if (hits == 0) {
        state.SkipWithError("the ray hit nothing");
    }
}
BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMicrosecond);

void BM_BareBulletRaycast(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < EPISODE_STEPS; ++i) {
        scene.world.stepSimulation(STEP, 1, STEP);
    }
    const glm::vec3 target = BoxStart(55);
    const btVector3 from(target.x, 30.0f, target.z);
    // 30 - 100 = -70, the same reach as the engine's ray of length 100.
    const btVector3 to(target.x, -70.0f, target.z);
    int hits = 0;
    for (auto _ : state) {
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        scene.world.rayTest(from, to, result);
        hits += result.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(result.m_hitPointWorld);
    }
    if (hits == 0) {
        state.SkipWithError("the ray hit nothing");
    }
}
BENCHMARK(BM_BareBulletRaycast)->Unit(benchmark::kMicrosecond);

// Both scenes must do the same work for the ratio to mean anything: after one episode the
// boxes should lie in the same places.
float EpisodeDivergence() {
    EngineScene ours;
    BareScene bare;
    std::vector<GameObject*> boxes;
    // Boxes are paired with the bare ones by index below, which relies on Objects() listing them
    // in the order they were created. The floor is left out by its name.
    for (GameObject* obj : ours.world->Objects()) {
        if (obj->Name() == "Box") {
            boxes.push_back(obj);
        }
    }
    for (int i = 0; i < EPISODE_STEPS; ++i) {
        ours.world->Step(STEP);
        bare.world.stepSimulation(STEP, 1, STEP);
    }
    float worst = 0.0f;
    for (std::size_t i = 0; i < boxes.size() && i < bare.boxes.size(); ++i) {
        const btVector3 b = bare.boxes[i]->getWorldTransform().getOrigin();
        const glm::vec3 d = boxes[i]->transform().Position() - glm::vec3(b.x(), b.y(), b.z());
        // The result is the largest distance between any pair, not an average, so one stray box is
        // enough to show.
        worst = std::max(worst, glm::length(d));
    }
    return worst;
}

// Prints as usual and keeps each run's CPU time, for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred) {
                // The adjusted time is per iteration in the benchmark's own unit, microseconds
                // here. A repeated name overwrites the earlier entry.
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> times;
};

// With --benchmark_repetitions the median stands for the run.
double TimeOf(const RatioReporter& r, const std::string& name) {
    // The median is tried first and the plain name second; -1 tells the caller that neither was
    // recorded, for instance because a filter left the benchmark out.
    for (const std::string& key : {name + "_median", name}) {
        if (auto it = r.times.find(key); it != r.times.end()) {
            return it->second;
        }
    }
    return -1.0;
}

// Prints nothing if either time is missing or the bare one is zero, which also guards the
// division. A goal of 0 means there is none, and the figure is then printed without a verdict.
void PrintRatio(const RatioReporter& r, const char* label, const std::string& ours,
                const std::string& bare, double goal) {
    const double a = TimeOf(r, ours);
    const double b = TimeOf(r, bare);
    if (a < 0.0 || b <= 0.0) {
        return;
    }
    const double ratio = a / b;
    std::printf("%s: ours %.3f us, bare Bullet %.3f us, ours/bare %.3f", label, a, b, ratio);
    if (goal > 0.0) {
        std::printf(" (goal <= %.2f) %s", goal, ratio <= goal ? "ok" : "OVER");
    }
    std::printf("\n");
    if (goal > 0.0) {
        bench::PrintRatioFigure(label, a, "us", "bare Bullet, same scene", b, goal);
    } else {
        bench::PrintFigure(label, a, "us", "bare Bullet, same scene", b, "-", true);
    }
}

}  // namespace
}  // namespace hr

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left is a mistake on the
    // command line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("largest gap between the two scenes after %d steps: %.6f\n", hr::EPISODE_STEPS,
                hr::EpisodeDivergence());
    hr::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The raycast benchmarks have no fixed count, so their names are looked up without this
    // suffix.
    const std::string iters = "/iterations:" + std::to_string(hr::EPISODE_STEPS * hr::EPISODES);
    hr::PrintRatio(reporter, "physics step, 200 boxes", "BM_EngineStep" + iters,
                   "BM_BareBulletStep" + iters, 1.2);
    const double ray = hr::TimeOf(reporter, "BM_EngineRaycast");
    if (ray >= 0.0) {
        std::printf("raycast: %.3f us (goal <= 2 us) %s\n", ray, ray <= 2.0 ? "ok" : "OVER");
    }
    hr::PrintRatio(reporter, "raycast", "BM_EngineRaycast", "BM_BareBulletRaycast", 0.0);
    benchmark::Shutdown();
    return 0;
}
