// Frame cost of the real game scene, headless, with autoplay, each figure beside a baseline
// measured in this same run (thread CPU time throughout: steadier than wall time on a shared
// machine):
//   - frames in play of a perfect and of a random Classic run, the random one restarting
//     each run that ends the way the results screen does;
//   - frames with rubble falling against a bare Bullet world stepping the same bodies;
//   - reload frames (a restart, a trip home) against an ordinary frame of play;
//   - a 10,000-floor run whose late frames must cost what its early ones do;
//   - combo frames signed in (achievements sent again each time) against offline ones;
//   - the way out's wait for a payout's cloud save against one durable file write.
//
//   hr_bench_game [--quick]     (--quick: fewer frames, for a smoke run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/bench_table.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/atomic_file.h"
#include "game/content/game_setup.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/ui_controller.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float STEP = 1.0f / 60.0f;

double ThreadMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

struct Samples {
    std::vector<double> us;
    void Add(double v) { us.push_back(v); }
    std::size_t Count() const { return us.size(); }
    double Mean() const {
        double total = 0.0;
        for (double v : us) {
            total += v;
        }
        return us.empty() ? 0.0 : total / static_cast<double>(us.size());
    }
    double Quantile(double q) const {
        if (us.empty()) {
            return 0.0;
        }
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        const auto i = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1));
        return sorted[i];
    }
    double Max() const { return us.empty() ? 0.0 : *std::max_element(us.begin(), us.end()); }
};

struct Run {
    std::filesystem::path dir;
    std::unique_ptr<hr::GameEnvironment> env;
    std::unique_ptr<hr::World> world;
    hr::Subscription decline;

    // Signed in, the local game-services platform keeps achievements and the cloud copy in
    // the run's folder, as it does for a player.
    explicit Run(const std::string& autoplay, bool signedIn = false) {
        dir = std::filesystem::temp_directory_path() /
              ("highrise-bench-" + std::to_string(std::random_device{}()));
        hr::GameEnvironment::Options o;
        o.dataDir = dir;
        o.ignoreSettingsFile = true;
        o.settings = {{"Offline", signedIn ? "false" : "true"},
                      {"CloudDir", (dir / "cloud").string()},
                      {"PlayerName", "Bench"}};
        env = hr::GameEnvironment::Create(o);
        world = std::make_unique<hr::World>();
        hr::Input::Install(*world, std::make_unique<hr::ScriptedInput>());
        hr::SetUpGame(*world, hr::LaunchOptions{"classic", autoplay, true, hr::MusicLoading::None});
        world->LoadSceneNow(0);
        // Offers are declined at once, so the frames measured are frames of play.
        decline = hr::GameController::OnSecondChanceRequested.Subscribe(
            [] { hr::GameController::Instance()->SecondChanceGiveUp(); });
    }
    ~Run() {
        decline.Reset();
        world.reset();
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    bool InPlay() const {
        const hr::GameController* gc = hr::GameController::Instance();
        return gc != nullptr && gc->CurrentState == hr::GameState::InGame;
    }
    // Once a run has ended: the results screen's restart, once.
    void RestartIfEnded() {
        const hr::GameController* gc = hr::GameController::Instance();
        if (gc == nullptr || gc->CurrentState != hr::GameState::EndGame ||
            world->SceneLoadCount() != loadsAtEnd_) {
            loadsAtEnd_ = world->SceneLoadCount();
            restartAsked_ = false;
            return;
        }
        if (!restartAsked_) {
            if (hr::GameObject* ui = world->Find("UIController")) {
                ui->GetComponent<hr::UIController>()->RestartGame();
                restartAsked_ = true;
            }
        }
    }

private:
    std::uint64_t loadsAtEnd_ = 0;
    bool restartAsked_ = false;
};

// ---------------------------------------------------------------- a bare Bullet world

// Holds the same boxes as the game's simulation: statics placed where the game has them (moved
// only when they move), bodies made where and as fast as the game's appear and removed when
// those go. Only its step is timed.
class BareMirror {
public:
    BareMirror() { world_.setGravity(btVector3(0.0f, -9.81f, 0.0f)); }
    ~BareMirror() {
        for (auto& [key, body] : bodies_) {
            world_.removeRigidBody(body.body.get());
        }
    }

    // Brings the body set up to date with the game's colliders; returns the dynamic count.
    int Sync(hr::World& game) {
        ++generation_;
        int dynamic = 0;
        for (hr::GameObject* obj : game.Objects()) {
            if (!obj->ActiveInHierarchy() || obj->IsDestroyed()) {
                continue;
            }
            for (const auto& c : obj->Components()) {
                auto* box = dynamic_cast<hr::BoxCollider*>(c.get());
                if (box == nullptr || !box->IsActiveAndEnabled()) {
                    continue;
                }
                dynamic += Mirror(*box) ? 1 : 0;
            }
        }
        for (auto it = bodies_.begin(); it != bodies_.end();) {
            if (it->second.seen != generation_) {
                world_.removeRigidBody(it->second.body.get());
                it = bodies_.erase(it);
            } else {
                ++it;
            }
        }
        return dynamic;
    }

    double TimedStep() {
        const double t0 = ThreadMicros();
        world_.stepSimulation(STEP, 1, STEP);
        return ThreadMicros() - t0;
    }

private:
    struct Body {
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btRigidBody> body;
        btTransform placed;
        std::uint64_t seen = 0;
    };

    static btTransform PoseOf(const hr::BoxCollider& box) {
        const hr::Transform& t = box.transform();
        const glm::vec3 centre = t.TransformPoint(box.Center());
        const glm::quat r = t.Rotation();
        btTransform xf;
        xf.setOrigin(btVector3(centre.x, centre.y, centre.z));
        xf.setRotation(btQuaternion(r.x, r.y, r.z, r.w));
        return xf;
    }

    bool Mirror(hr::BoxCollider& box) {
        hr::Rigidbody* rb = box.AttachedRigidbody();
        auto it = bodies_.find(&box);
        const btTransform pose = PoseOf(box);
        if (it == bodies_.end()) {
            const glm::vec3 half = glm::abs(box.Size() * box.transform().LossyScale()) * 0.5f;
            Body b;
            b.shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            const float mass = rb != nullptr ? rb->Mass() : 0.0f;
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) {
                b.shape->calculateLocalInertia(mass, inertia);
            }
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
            info.m_startWorldTransform = pose;
            b.body = std::make_unique<btRigidBody>(info);
            if (box.IsTrigger()) {
                b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
            if (rb != nullptr) {
                const glm::vec3 v = rb->Velocity();
                const glm::vec3 w = rb->AngularVelocity();
                b.body->setLinearVelocity(btVector3(v.x, v.y, v.z));
                b.body->setAngularVelocity(btVector3(w.x, w.y, w.z));
            }
            b.placed = pose;
            world_.addRigidBody(b.body.get());
            it = bodies_.emplace(&box, std::move(b)).first;
        } else if (rb == nullptr && !(pose == it->second.placed)) {
            it->second.body->setWorldTransform(pose);
            it->second.placed = pose;
            world_.updateSingleAabb(it->second.body.get());
        }
        it->second.seen = generation_;
        return rb != nullptr;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::map<const hr::BoxCollider*, Body> bodies_;
    std::uint64_t generation_ = 0;
};

// ---------------------------------------------------------------- the figures

struct PlayFigures {
    Samples play;          // every frame in play
    Samples rubbleFrames;  // frames in play with rubble falling
    Samples bareSteps;     // the bare world's step on those same frames
    Samples reloadFrames;  // frames that ended in a scene load
    Samples afterReload;   // the first frame of each fresh scene
    std::uint64_t runs = 0;
};

PlayFigures PlayRandom(long frames) {
    Run run("random");
    hr::World& w = *run.world;
    BareMirror bare;
    PlayFigures f;
    bool previousReloaded = false;
    for (long i = 0; i < frames; ++i) {
        run.RestartIfEnded();
        const bool inPlay = run.InPlay();
        const std::uint64_t loads = w.SceneLoadCount();
        const double t0 = ThreadMicros();
        w.Step(STEP);
        const double us = ThreadMicros() - t0;
        const bool reloaded = w.SceneLoadCount() != loads;
        if (reloaded) {
            f.reloadFrames.Add(us);
            ++f.runs;
        } else if (previousReloaded) {
            f.afterReload.Add(us);
        } else if (inPlay) {
            f.play.Add(us);
            // The same bodies, stepped once by bare Bullet.
            if (bare.Sync(w) > 0) {
                f.rubbleFrames.Add(us);
                f.bareSteps.Add(bare.TimedStep());
            } else {
                bare.TimedStep();
            }
        }
        previousReloaded = reloaded;
    }
    return f;
}

double PlayPerfect(long frames, int& score) {
    Run run("perfect");
    hr::World& w = *run.world;
    Samples s;
    for (long i = 0; i < frames; ++i) {
        run.RestartIfEnded();
        const bool inPlay = run.InPlay();
        const double t0 = ThreadMicros();
        w.Step(STEP);
        if (inPlay) {
            s.Add(ThreadMicros() - t0);
        }
    }
    score = hr::GameController::Instance()->CurrentScore();
    return s.Mean();
}

double WallMicros() {
    return std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count();
}

// The frames of a perfect Classic run in which a combo of 3 or more was reached (each sends its
// achievements again), in wall time: a wait on the disk costs the frame without costing CPU.
struct ComboFigures {
    Samples combos;  // frames that reached a combo of 3 or more
    Samples all;     // every frame
};

ComboFigures ComboFrames(long frames, bool signedIn) {
    Run run("perfect", signedIn);
    hr::World& w = *run.world;
    ComboFigures f;
    for (long i = 0; i < frames; ++i) {
        const hr::GameController* gc = hr::GameController::Instance();
        const int before = gc != nullptr ? gc->CurrentCombo() : 0;
        const double t0 = WallMicros();
        w.Step(STEP);
        const double us = WallMicros() - t0;
        f.all.Add(us);
        gc = hr::GameController::Instance();
        if (gc != nullptr && gc->CurrentCombo() != before && gc->CurrentCombo() >= 3) {
            f.combos.Add(us);
        }
    }
    return f;
}

// How long the way out waits for a payout's cloud save (its open, then its write), against
// one durable write of a file of that size.
void ExitFlush(int count, Samples& flush, Samples& oneWrite) {
    Run run("", true);
    hr::World& w = *run.world;
    for (int i = 0; i < 30; ++i) {
        w.Step(STEP);
    }
    run.env->FinishPendingWork();  // the boot's own writes
    hr::GameServices* services = hr::GameServices::Instance();
    const std::string body(services->MySavedData.ToJson().size() + 100, 'x');
    for (int i = 0; i < count; ++i) {
        services->SaveUserCoins(100 + i);
        double t0 = WallMicros();
        run.env->FinishPendingWork();
        flush.Add(WallMicros() - t0);
        t0 = WallMicros();
        hr::AtomicFile::Write(run.dir / "one-write.bin", body);
        oneWrite.Add(WallMicros() - t0);
        w.Step(STEP);
    }
}

// Restarts from play and trips home from the home screen's play, each `count` times.
void Reloads(int count, Samples& restart, Samples& home, Samples& ordinary) {
    Run run("");
    hr::World& w = *run.world;
    auto ui = [&w] { return w.Find("UIController")->GetComponent<hr::UIController>(); };
    auto stepTimed = [&w] {
        const double t0 = ThreadMicros();
        w.Step(STEP);
        return ThreadMicros() - t0;
    };
    for (int i = 0; i < 30; ++i) {
        w.Step(STEP);
    }
    for (int i = 0; i < count; ++i) {
        ui()->RestartGame();
        restart.Add(stepTimed());
        for (int k = 0; k < 30; ++k) {
            const double us = stepTimed();
            if (k >= 2) {  // past the fresh scene's Starts
                ordinary.Add(us);
            }
        }
        ui()->OpenScene(0);
        home.Add(stepTimed());
        for (int k = 0; k < 30; ++k) {
            w.Step(STEP);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    hr::Audio::SetDeviceEnabled(false);
    hr::Log::SetEchoLevel(hr::LogLevel::Error);
    hr::Random::Seed(7);
    const long frames = quick ? 5000 : 60000;

    int perfectScore = 0;
    const double perfect = PlayPerfect(frames, perfectScore);
    const ComboFigures offline = ComboFrames(quick ? 3000 : 12000, false);
    const ComboFigures signedIn = ComboFrames(quick ? 3000 : 12000, true);
    Samples flush;
    Samples oneWrite;
    ExitFlush(quick ? 5 : 20, flush, oneWrite);
    const PlayFigures random = PlayRandom(frames);
    Samples restart;
    Samples home;
    Samples ordinary;
    Reloads(quick ? 5 : 30, restart, home, ordinary);

    using hr::bench::PrintFigure;
    using hr::bench::PrintLimitFigure;
    using hr::bench::PrintRatioFigure;
    const double playMedianMs = random.play.Quantile(0.5) / 1000.0;
    const double ordinaryMs = ordinary.Quantile(0.5) / 1000.0;
    PrintRatioFigure("headless frame with rubble, mean (thread CPU)", random.rubbleFrames.Mean(),
                     "us", "bare Bullet step, same bodies", random.bareSteps.Mean(), 2.0);
    PrintFigure("headless frame in play, random Classic, mean", random.play.Mean(), "us",
                "bare Bullet step, same bodies", random.bareSteps.Mean(), "-", true);
    PrintFigure("headless frame in play, perfect Classic, mean", perfect, "us",
                "frame in play, random Classic", random.play.Mean(), "-", true);
    PrintLimitFigure("reload frame: restart, p90 (thread CPU)", restart.Quantile(0.9) / 1000.0,
                     "ms", "frame in play, median", ordinaryMs, 4.0);
    PrintLimitFigure("reload frame: restart, max", restart.Max() / 1000.0, "ms",
                     "frame in play, median", ordinaryMs, 4.0);
    PrintLimitFigure("reload frame: trip home, p90", home.Quantile(0.9) / 1000.0, "ms",
                     "frame in play, median", ordinaryMs, 4.0);
    PrintLimitFigure("reload frame: trip home, max", home.Max() / 1000.0, "ms",
                     "frame in play, median", ordinaryMs, 4.0);
    PrintLimitFigure("reload frame in random play, p90", random.reloadFrames.Quantile(0.9) / 1000.0,
                     "ms", "frame in play, median", playMedianMs, 4.0);
    PrintFigure("first frame of a fresh scene, p90", random.afterReload.Quantile(0.9) / 1000.0,
                "ms", "frame in play, median", playMedianMs, "-", true);
    PrintRatioFigure("combo frame, signed in, median (wall)", signedIn.combos.Quantile(0.5), "us",
                     "combo frame offline", offline.combos.Quantile(0.5), 2.0);
    PrintFigure("combo frame, signed in, max (wall)", signedIn.combos.Max(), "us",
                "combo frame offline, max", offline.combos.Max(), "-", true);
    PrintRatioFigure("headless frame, perfect Classic signed in, mean (wall)", signedIn.all.Mean(),
                     "us", "perfect Classic offline", offline.all.Mean(), 2.0);
    PrintLimitFigure("exit flush, a payout's cloud save pending, median (wall)",
                     flush.Quantile(0.5) / 1000.0, "ms", "one durable file write",
                     oneWrite.Quantile(0.5) / 1000.0,
                     static_cast<double>(hr::GameEnvironment::EXIT_FLUSH_LIMIT.count()));
    std::printf("combo frames: %zu offline, %zu signed in\n", offline.combos.Count(),
                signedIn.combos.Count());
    std::printf(
        "random Classic: %zu frames in play (%zu with rubble), %llu runs; perfect score %d\n",
        random.play.Count(), random.rubbleFrames.Count(),
        static_cast<unsigned long long>(random.runs), perfectScore);

    if (quick) {
        return 0;
    }
    {
        // Per-frame cost over the first and the last 1,000 floors of a 10,000-floor run.
        Run run("perfect");
        hr::World& w = *run.world;
        Samples early;
        Samples late;
        std::size_t maxObjects = 0;
        const auto begin = Clock::now();
        while (hr::GameController::Instance()->CurrentScore() < 10000) {
            const int score = hr::GameController::Instance()->CurrentScore();
            const double t0 = ThreadMicros();
            w.Step(STEP);
            const double us = ThreadMicros() - t0;
            if (score < 1000) {
                early.Add(us);
            } else if (score >= 9000) {
                late.Add(us);
            }
            maxObjects = std::max(maxObjects, w.ObjectCount());
            if (hr::GameController::Instance()->CurrentState == hr::GameState::EndGame) {
                std::printf("the 10000-floor run ended early at %d\n", score);
                return 1;
            }
            if (std::chrono::duration<double>(Clock::now() - begin).count() > 600.0) {
                std::printf("the 10000-floor run took too long\n");
                return 1;
            }
        }
        hr::bench::PrintFigure("10000-floor run: last 1000 floors, mean", late.Mean(), "us",
                               "first 1000 floors", early.Mean(), "-", true);
        std::printf("10000-floor run: live objects at most %zu (now %zu)\n", maxObjects,
                    w.ObjectCount());
    }
    return 0;
}
