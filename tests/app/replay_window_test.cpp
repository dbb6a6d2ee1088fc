// A run recorded in a window, with its measured frame times, plays back headless to the same
// end.
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/atomic_file.h"
#include "game/core/replay.h"
#include "tests/app/game_process.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(ReplayWindow, ARunRecordedInAWindowReplaysHeadlessToTheSameFigures) {
    const TempDir dir("highrise-replay-window");
    const fs::path file = dir.path() / "window.hrr";
    {
        GameProcess game(
            {"--mode", "classic", "--autoplay", "random", "--seed", "5", "--record", file.string()},
            dir.path() / "window");
        // The file is written when the run ends.
        const auto until = std::chrono::steady_clock::now() + 90s;
        while (!fs::exists(file) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
        }
        game.Signal(SIGTERM);
        ASSERT_TRUE(game.Wait(30s).has_value());
    }
    const std::optional<std::string> bytes = AtomicFile::Read(file);
    ASSERT_TRUE(bytes.has_value()) << "the window run wrote no replay";
    const ReplayRead read = DecodeReplay(*bytes);
    ASSERT_EQ(read.error, "");
    // A window's frame times: not the headless run's fixed step alone.
    bool varied = false;
    for (const ReplayFrame& f : read.replay.frames) {
        varied = varied || (f.dt != 1.0f / 60.0f && f.dt != 0.0f);
    }
    EXPECT_TRUE(varied);

    GameProcess replay({"--headless", "--replay", file.string()}, dir.path() / "headless");
    const std::optional<int> status = replay.Wait(60s);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << replay.Err();
    const nlohmann::json line = nlohmann::json::parse(replay.Out(), nullptr, false);
    EXPECT_EQ(line["score"], read.replay.score);
    EXPECT_EQ(line["coins"], read.replay.coins);
    EXPECT_EQ(line["state"], "end_game");
    EXPECT_EQ(read.replay.endState, 5);
    EXPECT_EQ(line["frames"], read.replay.frames.size());
}

}  // namespace
}  // namespace hr::test
