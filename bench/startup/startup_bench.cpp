// Start-up time and peak memory of the game, each beside a bare SDL2 + GL program
// (hr_bare_window) measured in the same run. Every figure comes from fresh processes this
// program starts: the clock runs from just before the process is made to the moment in
// question, so loading the program and its libraries counts. The game's children run the
// app's own start-up (environment, world, scene, window) from the game library.
//
//   hr_bench_startup [--runs N]
//
// Wall time on a machine other work may load: each start-up figure is the median of N runs
// (5 unless told), with the fastest beside it. Memory is each process's peak resident set.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/render/paint_ahead.h"
#include "engine/render/window.h"
#include "game/content/game_setup.h"
#include "game/services/game_environment.h"

namespace {

namespace fs = std::filesystem;

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The moment in question, and the CPU time the main thread had used by then.
void ReportFirstFrame() {
    std::printf("first_frame_ns %lld\nfirst_frame_cpu_ns %lld\n", MonotonicNs(), ThreadCpuNs());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the game's children

std::unique_ptr<hr::GameEnvironment> Environment(const fs::path& dir) {
    hr::GameEnvironment::Options o;
    o.dataDir = dir / "data";
    o.ignoreSettingsFile = true;
    o.settings = {{"CloudDir", (dir / "cloud").string()}};
    return hr::GameEnvironment::Create(o);
}

// As `highrise --headless`: reports when the first frame has run, then runs `frames` more of
// a random Classic run (or of the home screen).
int HeadlessChild(const fs::path& dir, long frames, bool play) {
    hr::Audio::SetDeviceEnabled(false);
    hr::Log::SetEchoLevel(hr::LogLevel::Error);
    const auto env = Environment(dir);
    hr::World world;
    hr::Input::Install(world, std::make_unique<hr::ScriptedInput>());
    hr::SetUpGame(world, hr::LaunchOptions{play ? "classic" : "", play ? "random" : "", true,
                                           hr::MusicLoading::None});
    world.LoadSceneNow(0);
    world.Step(1.0f / 60.0f);
    ReportFirstFrame();
    for (long i = 0; i < frames; ++i) {
        world.Step(1.0f / 60.0f);
    }
    return 0;
}

// As `highrise` in a window: reports when the first frame showing the home screen has been
// presented, then runs `frames` more (vsync off) of the home screen or a random Classic run.
int WindowChild(const fs::path& dir, long frames, bool play) {
    hr::Log::SetEchoLevel(hr::LogLevel::Error);
    const auto env = Environment(dir);
    hr::World world;
    hr::WindowOptions wo;
    wo.vsync = frames == 0;  // as the game plays; the longer runs go as fast as they can
    wo.useWindowInput = !play;
    if (play) {
        hr::Input::Install(world, std::make_unique<hr::ScriptedInput>());
    }
    hr::SetUpGame(world, hr::LaunchOptions{play ? "classic" : "", play ? "random" : "", true,
                                           hr::MusicLoading::Background});
    world.LoadSceneNow(0);
    const hr::PaintAhead ahead(hr::SceneTextures(world));
    bool homeDrawn = false;
    bool reported = play;
    long ran = 0;
    wo.afterFrame = [&](hr::World& w) { homeDrawn = homeDrawn || hr::HomeScreenShown(w); };
    wo.beforeFrame = [&](hr::World& w) {
        // The frame before this one has been presented.
        if (!reported && homeDrawn) {
            ReportFirstFrame();
            reported = true;
        }
        if ((reported && ran >= frames) || ran > 100000) {
            w.RequestQuit();
        }
        ++ran;
    };
    return hr::RunWindowed(world, wo);
}

// ---------------------------------------------------------------- running children

struct Outcome {
    double firstFrameMs = -1.0;     // from just before the process was made
    double firstFrameCpuMs = -1.0;  // of the main thread, by then
    double peakRssMb = -1.0;
    bool ok = false;
};

Outcome Spawn(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const long long t0 = MonotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome o;
    o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    o.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (const auto at = text.find("first_frame_ns "); at != std::string::npos) {
        o.firstFrameMs = static_cast<double>(std::atoll(text.c_str() + at + 15) - t0) / 1e6;
    }
    if (const auto at = text.find("first_frame_cpu_ns "); at != std::string::npos) {
        o.firstFrameCpuMs = static_cast<double>(std::atoll(text.c_str() + at + 19)) / 1e6;
    }
    return o;
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
}

struct Series {
    std::vector<double> firstFrame;
    std::vector<double> firstFrameCpu;
    double peakRss = 0.0;
    bool ok = true;
    void Add(const Outcome& o) {
        ok = ok && o.ok && o.firstFrameMs >= 0.0;
        firstFrame.push_back(o.firstFrameMs);
        firstFrameCpu.push_back(o.firstFrameCpuMs);
        peakRss = std::max(peakRss, o.peakRssMb);
    }
    double Median() const { return MedianOf(firstFrame); }
    double CpuMedian() const { return MedianOf(firstFrameCpu); }
    double Fastest() const {
        return firstFrame.empty() ? -1.0 : *std::min_element(firstFrame.begin(), firstFrame.end());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        const std::string what = argv[2];
        const fs::path dir = argv[3];
        const long frames = std::atol(argv[4]);
        const bool play = argc >= 6 && std::strcmp(argv[5], "play") == 0;
        return what == "headless" ? HeadlessChild(dir, frames, play)
                                  : WindowChild(dir, frames, play);
    }
    int runs = 5;
    if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path root =
        fs::temp_directory_path() / ("highrise-startup-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    // The game's cache folder starts empty: the first windowed start makes the music. The
    // driver keeps its compiled shaders where it does for the bare program too.
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const fs::path driverCache =
        xdg != nullptr && *xdg != '\0'
            ? fs::path(xdg) / "mesa_shader_cache"
            : fs::path(home != nullptr ? home : "/tmp") / ".cache" / "mesa_shader_cache";
    auto child = [&](const char* what, int run, long frames, const char* mode,
                     const std::string& cache = "cache") {
        const fs::path dir = root / (std::string(what) + std::to_string(run) + mode);
        return Spawn({self, "--child", what, dir.string(), std::to_string(frames), mode},
                     {"XDG_CACHE_HOME=" + (root / cache).string(),
                      "MESA_SHADER_CACHE_DIR=" + driverCache.string()});
    };

    Series headless;
    Series window;
    Series coldWindow;  // each with a cache folder of its own, still empty
    Series bareClear;
    Series bareQuad;
    for (int i = 0; i < runs; ++i) {
        headless.Add(child("headless", i + 1, 0, "home"));
        window.Add(child("window", i + 1, 0, "home"));
        coldWindow.Add(child("window", i + 1, 0, "cold", "cache-" + std::to_string(i)));
        bareClear.Add(Spawn({HR_BARE_WINDOW, "clear", "1"}));
        bareQuad.Add(Spawn({HR_BARE_WINDOW, "quad", "1"}));
    }
    // Memory over a longer stay: the home screen, and a random Classic run with its rubble.
    Series headlessRss;
    headlessRss.Add(child("headless", 100, 1200, "home"));
    headlessRss.Add(child("headless", 101, 3600, "play"));
    Series windowRss;
    windowRss.Add(child("window", 100, 600, "home"));
    windowRss.Add(child("window", 101, 1800, "play"));
    Series bareClearRss;
    bareClearRss.Add(Spawn({HR_BARE_WINDOW, "clear", "1800"}));
    Series bareQuadRss;
    bareQuadRss.Add(Spawn({HR_BARE_WINDOW, "quad", "1800"}));
    std::error_code ec;
    fs::remove_all(root, ec);

    if (!headless.ok || !window.ok || !bareClear.ok || !bareQuad.ok || !coldWindow.ok) {
        std::printf("a child process failed (is there a display?)\n");
        return 1;
    }
    using hr::bench::PrintFigure;
    using hr::bench::PrintLimitFigure;
    std::printf(
        "start-up, wall time, median of %d runs (fastest in brackets): headless %.1f "
        "(%.1f) ms, window %.1f (%.1f) ms, bare window %.1f (%.1f) ms\n",
        runs, headless.Median(), headless.Fastest(), window.Median(), window.Fastest(),
        bareQuad.Median(), bareQuad.Fastest());
    PrintLimitFigure("first headless frame (wall, median)", headless.Median() / 1000.0, "s", "-",
                     0.0, 0.1);
    PrintLimitFigure("first home frame, windowed (wall, median)", window.Median() / 1000.0, "s",
                     "bare SDL2+GL first frame", bareQuad.Median() / 1000.0, 0.3);
    PrintLimitFigure("first home frame, windowed, music not cached", coldWindow.Median() / 1000.0,
                     "s", "bare SDL2+GL first frame", bareQuad.Median() / 1000.0, 0.3);
    PrintFigure("first home frame, main thread CPU (median)", window.CpuMedian() / 1000.0, "s",
                "bare SDL2+GL, main thread CPU", bareQuad.CpuMedian() / 1000.0, "-", true);
    PrintFigure("first headless frame, main thread CPU (median)", headless.CpuMedian() / 1000.0,
                "s", "-", 0.0, "-", true);
    PrintLimitFigure("peak RSS headless (home; Classic run)", headlessRss.peakRss, "MB", "-", 0.0,
                     40.0);
    char goal[64];
    const double over = windowRss.peakRss - bareQuadRss.peakRss;
    std::snprintf(goal, sizeof(goal), "<= +30 MB (now %+.1f MB)", over);
    PrintFigure("peak RSS windowed (home; Classic run)", windowRss.peakRss, "MB",
                "bare SDL2+GL, textured quad", bareQuadRss.peakRss, goal, over <= 30.0);
    std::snprintf(goal, sizeof(goal), "- (%+.1f MB)", windowRss.peakRss - bareClearRss.peakRss);
    PrintFigure("peak RSS windowed (home; Classic run)", windowRss.peakRss, "MB",
                "bare SDL2+GL, clear only", bareClearRss.peakRss, goal, true);
    return 0;
}
