// Frame cost of the real game scene, headless, with autoplay: a perfect run (no rubble), a
// random one (rubble falling, runs ending and restarting), and a 10,000-floor run whose late
// frames must cost what its early ones do.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "game/content/game_setup.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of this thread: steadier than wall time on a shared machine.
double ThreadMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}
constexpr float STEP = 1.0f / 60.0f;

struct Run {
    std::filesystem::path dir;
    std::unique_ptr<hr::GameEnvironment> env;
    std::unique_ptr<hr::World> world;

    explicit Run(const std::string& autoplay) {
        dir = std::filesystem::temp_directory_path() /
              ("highrise-bench-" + std::to_string(std::random_device{}()));
        hr::GameEnvironment::Options o;
        o.dataDir = dir;
        o.ignoreSettingsFile = true;
        o.settings = {{"Offline", "true"}};
        env = hr::GameEnvironment::Create(o);
        world = std::make_unique<hr::World>();
        hr::Input::Install(*world, std::make_unique<hr::ScriptedInput>());
        hr::SetUpGame(*world, hr::LaunchOptions{"classic", autoplay, true});
        world->LoadSceneNow(0);
    }
    ~Run() {
        world.reset();
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

double MicrosPerFrame(Run& run, long frames, bool restartEndedRuns) {
    hr::World& w = *run.world;
    // Offers are declined at once, so the frames measured are frames of play.
    hr::Subscription decline = hr::GameController::OnSecondChanceRequested.Subscribe(
        [] { hr::GameController::Instance()->SecondChanceGiveUp(); });
    const double start = ThreadMicros();
    for (long i = 0; i < frames; ++i) {
        w.Step(STEP);
        hr::GameController* gc = hr::GameController::Instance();
        if (restartEndedRuns && gc->CurrentState == hr::GameState::EndGame) {
            gc->IsRestartingGame = true;
            gc->RestartGameID = 0;
            w.LoadScene(0);
        }
    }
    return (ThreadMicros() - start) / static_cast<double>(frames);
}

}  // namespace

int main() {
    hr::Audio::SetDeviceEnabled(false);
    hr::Log::SetEchoLevel(hr::LogLevel::Error);
    hr::Random::Seed(7);

    {
        Run run("perfect");
        const double us = MicrosPerFrame(run, 100000, true);
        std::printf(
            "classic perfect autoplay: %.2f us/frame (thread CPU) over 100000 frames (score %d)\n",
            us, hr::GameController::Instance()->CurrentScore());
    }
    {
        Run run("random");
        const double us = MicrosPerFrame(run, 100000, true);
        std::printf(
            "classic random autoplay (rubble, runs restarting): %.2f us/frame (thread CPU) over "
            "100000 frames\n",
            us);
    }
    {
        // Per-frame cost over the first and the last 1,000 floors of a 10,000-floor run.
        Run run("perfect");
        hr::World& w = *run.world;
        double early = 0.0;
        double late = 0.0;
        long earlyFrames = 0;
        long lateFrames = 0;
        std::size_t maxObjects = 0;
        const auto begin = Clock::now();
        while (hr::GameController::Instance()->CurrentScore() < 10000) {
            const int score = hr::GameController::Instance()->CurrentScore();
            const double t0 = ThreadMicros();
            w.Step(STEP);
            const double us = ThreadMicros() - t0;
            if (score < 1000) {
                early += us;
                ++earlyFrames;
            } else if (score >= 9000) {
                late += us;
                ++lateFrames;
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
        const double e = early / static_cast<double>(earlyFrames);
        const double l = late / static_cast<double>(lateFrames);
        std::printf(
            "10000-floor run (thread CPU time): first 1000 floors %.2f us/frame, last 1000 %.2f "
            "us/frame, "
            "ratio last/first %.3f, live objects at most %zu (now %zu)\n",
            e, l, l / e, maxObjects, w.ObjectCount());
    }
    return 0;
}
