#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "app/frame_log.h"
#include "app/scratch_dir.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/exit_signals.h"
#include "engine/platform/settings.h"
#include "engine/render/paint_ahead.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/store/atomic_file.h"
#include "game/content/desktop.h"
#include "game/content/game_setup.h"
#include "game/core/replay_session.h"
#include "game/services/game_environment.h"

namespace {

constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr int WINDOW_ICON_SIZE = 64;
// In the data folder: the window's size, place and full screen.
constexpr const char* WINDOW_FILE = "window.json";

// A field that has no meaning for the run prints null.
template <typename T>
nlohmann::ordered_json OrNull(const std::optional<T>& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

// Milliseconds to three decimals, as the line has always shown them.
double Millis(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// How many recorded frames a skipping replay steps for each frame it shows.
constexpr int SKIP_FRAMES_PER_SHOWN = 240;

// --record FILE: every run recorded to its end is written there, the last one staying.
[[nodiscard]] hr::Subscription RecordTo(hr::ReplaySession& session, const std::string& path) {
    if (path.empty()) {
        return {};
    }
    return session.OnRunRecorded.Subscribe([path](const hr::Replay& replay) {
        std::string error;
        if (!hr::AtomicFile::Write(path, hr::EncodeReplay(replay), &error)) {
            hr::Log::Error("cannot write the replay to " + path + ": " + error);
        }
    });
}

// Ends the recording under way and lets the replays being kept land.
void FinishReplays(hr::World& world) {
    hr::ReplaySession& session = hr::ReplaySession::Of(world);
    session.FinishRecording();
    if (hr::ReplayStore* store = session.Store()) {
        store->Flush(hr::GameEnvironment::EXIT_FLUSH_LIMIT);
    }
}

// What a run plays on. Headless and autoplay runs without --data-dir get a fresh scratch
// folder (with their cloud folder inside it), so they never touch the player's progress.
struct RunData {
    std::unique_ptr<hr::app::ScratchDir> scratch;  // removed after the environment closes
    std::unique_ptr<hr::GameEnvironment> env;
};

RunData MakeEnvironment(const hr::app::Options& o) {
    RunData data;
    hr::GameEnvironment::Options env;
    env.dataDir = o.dataDir;
    if (o.dataDir.empty() && (o.headless || !o.autoplay.empty())) {
        std::string error;
        data.scratch = hr::app::ScratchDir::Make(error);
        if (!data.scratch) {
            throw std::runtime_error(error);
        }
        env.dataDir = data.scratch->Path();
        // Ahead of the command line's settings, so a --set CloudDir still has the last word.
        env.settings.emplace_back("CloudDir", (data.scratch->Path() / "cloud").string());
    }
    env.settings.insert(env.settings.end(), o.settings.begin(), o.settings.end());
    data.env = hr::GameEnvironment::Create(env);
    return data;
}

int RunHeadless(const hr::app::Options& o, std::optional<hr::Replay> replay,
                hr::app::FrameLog* log) {
    hr::Audio::SetDeviceEnabled(false);
    const RunData data = MakeEnvironment(o);
    hr::World world;
    hr::Input::Install(world, std::make_unique<hr::ScriptedInput>());
    // Nothing to hear it on: the music is not made at all.
    const bool replaying = replay.has_value();
    const long frames =
        o.frames.value_or(replaying ? static_cast<long>(replay->frames.size()) : 600);
    hr::LaunchOptions launch{o.mode, o.autoplay, true, hr::MusicLoading::None};
    launch.replay = std::move(replay);
    hr::SetUpGame(world, launch);
    hr::ReplaySession& session = hr::ReplaySession::Of(world);
    const hr::Subscription recording = RecordTo(session, o.record);
    world.LoadSceneNow(0);

    const auto start = std::chrono::steady_clock::now();
    long ran = 0;
    while (ran < frames && !world.QuitRequested() && hr::ExitSignals::Received() == 0) {
        if (log != nullptr) {
            log->BeginFrame(world);
        }
        world.Step(session.FrameTime(FIXED_STEP));
        if (log != nullptr) {
            log->EndFrame(world);
        }
        ++ran;
        if (!o.autoplay.empty() && hr::RunFinished(world)) {
            break;
        }
        if (replaying && session.AtEnd()) {
            break;
        }
    }
    FinishReplays(world);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Whatever ended the run, the saves under way land first.
    data.env->FinishPendingWork();
    const hr::RunReport r = hr::CollectRunReport(world);
    nlohmann::ordered_json line;
    line["mode"] = OrNull(r.mode);
    line["frames"] = ran;
    line["score"] = OrNull(r.score);
    line["best"] = OrNull(r.best);
    line["coins"] = OrNull(r.coins);
    line["balance"] = OrNull(r.balance);
    line["state"] = OrNull(r.state);
    line["wall_ms"] = Millis(wallMs);
    line["us_per_frame"] = Millis(ran > 0 ? wallMs * 1000.0 / static_cast<double>(ran) : 0.0);
    std::cout << line.dump() << std::endl;
    return 0;
}

// A real window: play, or render a number of frames and save the last one as PNG.
int RunWindow(const hr::app::Options& o, std::optional<hr::Replay> replay, hr::app::FrameLog* log) {
    const RunData data = MakeEnvironment(o);
    hr::World world;
    hr::WindowOptions wo;
    wo.screenshotPath = o.screenshot;
    wo.frames = static_cast<int>(o.frames.value_or(1));
    wo.minimumSize = hr::Desktop::MIN_WINDOW;
    wo.icon = hr::Desktop::Icon(WINDOW_ICON_SIZE);
    if (o.windowSize) {
        // A size asked for on the command line is taken as it is, and not remembered.
        wo.width = o.windowSize->first;
        wo.height = o.windowSize->second;
    } else {
        // The first window fits the screen; the size and place the player gives it are kept for
        // the next start (not by screenshot runs, which always show the first window).
        wo.fitDisplay = true;
        if (o.screenshot.empty()) {
            wo.placementFile = data.env->settings().DataDir() / WINDOW_FILE;
        }
    }
    // Autoplay taps through a script of its own instead of the mouse.
    wo.useWindowInput = o.autoplay.empty();
    if (!wo.useWindowInput) {
        hr::Input::Install(world, std::make_unique<hr::ScriptedInput>());
    }
    if (log != nullptr) {
        wo.beforeFrame = [log](hr::World& w) { log->BeginFrame(w); };
        wo.afterFrame = [log](hr::World& w) { log->EndFrame(w); };
    }
    // A signal ends the loop at a frame's end, as closing the window does.
    wo.afterFrame = [after = std::move(wo.afterFrame)](hr::World& w) {
        if (after) {
            after(w);
        }
        if (hr::ExitSignals::Received() != 0) {
            w.RequestQuit();
        }
    };
    // A replay steps with its recorded frame times; a played run records steady ones.
    // (Pictures taken after a number of frames step with a fixed time already.)
    wo.frameTime = [steady = hr::SteadyFrameClock(), fixed = !o.screenshot.empty()](
                       hr::World& w, float measured) mutable {
        hr::ReplaySession& session = hr::ReplaySession::Of(w);
        if (session.Playing()) {
            return session.FrameTime(measured);
        }
        return fixed ? measured : steady.Next(measured);
    };
    // Skipping a replay: many recorded frames for each one shown.
    wo.beforeFrame = [before = std::move(wo.beforeFrame)](hr::World& w) {
        if (before) {
            before(w);
        }
        hr::ReplaySession& session = hr::ReplaySession::Of(w);
        if (!session.Skipping()) {
            return;
        }
        // Frames skipped over are stepped, not drawn.
        hr::RenderSystem* render = w.GetSystem<hr::RenderSystem>();
        hr::Renderer* renderer = render != nullptr ? render->GetRenderer() : nullptr;
        if (render != nullptr) {
            render->SetRenderer(nullptr);
        }
        for (int i = 0; i < SKIP_FRAMES_PER_SHOWN && session.Skipping(); ++i) {
            w.Step(session.FrameTime(FIXED_STEP));
        }
        if (render != nullptr) {
            render->SetRenderer(renderer);
        }
    };
    // The music is made beside the first frames and starts once it is ready.
    hr::LaunchOptions launch{o.mode, o.autoplay, true, hr::MusicLoading::Background};
    // A person plays on their own progress: a locked mode opens the home screen instead.
    launch.modeNeedsUnlock = o.autoplay.empty();
    launch.replay = std::move(replay);
    hr::SetUpGame(world, launch);
    const hr::Subscription recording = RecordTo(hr::ReplaySession::Of(world), o.record);
    world.LoadSceneNow(0);
    // The scene's pictures are painted while the window opens.
    const hr::PaintAhead ahead(hr::SceneTextures(world));
    const int code = hr::RunWindowed(world, wo);
    FinishReplays(world);
    // Closed, quit or signalled: the saves under way land before the world goes.
    data.env->FinishPendingWork();
    return code;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const hr::app::ParseResult parsed = hr::app::ParseArguments(args);
    if (!parsed.error.empty()) {
        std::cerr << "highrise: " << parsed.error << "\n" << hr::app::Usage();
        return 2;
    }
    const hr::app::Options& o = parsed.options;
    if (o.help) {
        std::cout << hr::app::Usage();
        return 0;
    }
    if (o.version) {
        std::cout << "highrise " << HIGHRISE_VERSION << "\n";
        return 0;
    }
    // Warnings and errors only unless asked for more; the libraries keep off the terminal.
    hr::Log::SetEchoLevel(o.verbose ? hr::LogLevel::Info : hr::LogLevel::Warning);
    hr::Audio::QuietLibraryMessages();
    hr::Window::SetDesktopName(HIGHRISE_APP_ID);
    if (o.seed) {
        hr::Random::Seed(*o.seed);
    }
    std::unique_ptr<hr::app::FrameLog> log;
    if (!o.frameLog.empty()) {
        std::string error;
        log = hr::app::FrameLog::Open(o.frameLog, error);
        if (!log) {
            std::cerr << "highrise: " << error << "\n" << hr::app::Usage();
            return 2;
        }
    }
    std::optional<hr::Replay> replay;
    if (!o.replay.empty()) {
        hr::ReplayRead read = hr::ReadReplayFile(o.replay);
        if (!read.error.empty()) {
            std::cerr << "highrise: " << o.replay << ": " << read.error << "\n";
            return 2;
        }
        replay = std::move(read.replay);
    }
    // SIGTERM and SIGINT end the frame loop instead of the process, so nothing is lost.
    hr::ExitSignals::Catch();
    if (o.headless) {
        return RunHeadless(o, std::move(replay), log.get());
    }
    return RunWindow(o, std::move(replay), log.get());
}

}  // namespace

int main(int argc, char** argv) {
    const int code = hr::app::RunGuarded([&] { return Main(argc, argv); }, std::cerr);
    // Ended by a signal: the saves are done, and whoever sent it learns that it worked.
    hr::ExitSignals::EndBySignal();
    return code;
}
