// Replays on the command line: --record writes a run, --replay plays it and prints the line the
// run printed; a file that is no good replay ends the program with one line and exit code 2.
#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/application.h"
#include "engine/store/atomic_file.h"
#include "game/core/replay.h"
#include "tests/app/game_process.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The JSON line of a headless run that ended normally.
nlohmann::json RunHeadless(const std::vector<std::string>& args, const fs::path& dir) {
    // A run past the limit is killed and gives no status, so the status is tested before it is
    // decoded. Waiting first also means Out() is read after the process has ended, with its whole
    // output in place.
    GameProcess game(args, dir);
    const std::optional<int> status = game.Wait(120s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.Err();
    // The false turns off parse exceptions: output that is not JSON gives a discarded value here
    // instead of a throw, after the check above has had its chance to show stderr.
    return nlohmann::json::parse(game.Out(), nullptr, false);
}

// Both lines must hold each of these keys, since a lookup in a const json object does not add a
// missing one.
void ExpectSameRun(const nlohmann::json& replayed, const nlohmann::json& recorded) {
    for (const char* field : {"mode", "frames", "score", "coins", "state"}) {
        EXPECT_EQ(replayed[field], recorded[field]) << field;
    }
}

TEST(ReplayCommandLine, ARecordedRunPrintsTheSameLineWhenReplayed) {
    const TempDir dir("highrise-replay");
    const fs::path file = dir.path() / "run.hrr";
    // The four passes share one file, so each recording has to replace the last. A stale file
    // would show up in the comparison of "mode".
    for (const char* mode : {"classic", "flip", "pro", "timer"}) {
        SCOPED_TRACE(mode);
        const nlohmann::json recorded =
            RunHeadless({"--headless", "--mode", mode, "--autoplay", "random", "--seed", "11",
                         "--frames", "20000", "--record", file.string()},
                        dir.path() / mode);
        // Reaching end_game shows that the run ended by itself and was not cut off by the frame
        // limit, which at a step of 1/60 s is about 333 s of game time.
        ASSERT_EQ(recorded["state"], "end_game");
        // The replay gets a data folder other than the recording's, so its figures cannot come
        // from progress saved by that run.
        const nlohmann::json replayed =
            RunHeadless({"--headless", "--replay", file.string()}, dir.path() / "fresh");
        ExpectSameRun(replayed, recorded);
    }
}

TEST(ReplayCommandLine, TheTestRunsEndWithTheirRecordedFigures) {
    const TempDir dir("highrise-replay");
    for (const char* name :
         {"classic_cut.hrr", "classic_second_chance.hrr", "pro_whole.hrr", "timer_time_up.hrr"}) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(HIGHRISE_TEST_DATA) / "replays" / name;
        // The expected figures are decoded in the test's own process, and the game then has to
        // arrive at them by playing the frames.
        const ReplayRead read = DecodeReplay(*AtomicFile::Read(file));
        ASSERT_EQ(read.error, "");
        const nlohmann::json line =
            RunHeadless({"--headless", "--replay", file.string()}, dir.path() / name);
        EXPECT_EQ(line["score"], read.replay.score);
        EXPECT_EQ(line["coins"], read.replay.coins);
        EXPECT_EQ(line["state"], "end_game");
        EXPECT_EQ(line["frames"], read.replay.frames.size());
        // Watching stores nothing.
        EXPECT_EQ(line["balance"], 0);
    }
}

TEST(ReplayCommandLine, AFileThatIsNoGoodReplayEndsWithOneLineAndCode2) {
    const TempDir dir("highrise-replay");
    Replay r;
    r.gameVersion = std::string(Application::Version());
    // The version matches the running build and the frames are plausible, so each case below
    // differs from a good replay in one respect.
    r.frames.assign(10, ReplayFrame{1.0f / 60.0f});
    const std::string good = EncodeReplay(r);
    Replay other = r;
    other.gameVersion = "0.0.1-older";
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // The explicit length 5 covers four letters and the byte 7. Together they replace the first
    // five bytes of the good replay, and the rest is kept.
    const std::vector<Case> cases = {
        {"notes.txt", "just some notes\n", "not a replay file"},
        {"cut.hrr", good.substr(0, good.size() - 3), "damaged replay"},
        {"older.hrr", EncodeReplay(other), "a replay of highrise 0.0.1-older"},
        {"future.hrr", std::string("HRRP\x07", 5) + good.substr(5), "replay format 7"},
        {"missing.hrr", "", "cannot read it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / c.name;
        // This name is left unwritten so that the game meets a path with no file. The string_view
        // makes the comparison one of text, not of pointers.
        if (std::string_view(c.name) != "missing.hrr") {
            // The temporary stream closes at the end of the statement, so the bytes are written
            // out before the game starts.
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        // The same refusal is expected with and without --headless.
        for (const bool headless : {true, false}) {
            std::vector<std::string> args = {"--replay", file.string()};
            if (headless) {
                args.insert(args.begin(), "--headless");
            }
            GameProcess game(args, dir.path() / "data");
            const std::optional<int> status = game.Wait(30s);
            ASSERT_TRUE(status.has_value());
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << game.Err();
            const std::string err = game.Err();
            EXPECT_NE(err.find(file.string() + ": "), std::string::npos) << err;
            EXPECT_NE(err.find(c.problem), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

}  // namespace
}  // namespace hr::test
