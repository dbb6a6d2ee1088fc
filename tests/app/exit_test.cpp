// However a run ends, what it saved is on disk: in the database and in the cloud copy, which
// must not lag behind (a lost database is restored from it).
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/local_game_services.h"
#include "engine/platform/settings.h"
#include "tests/app/game_process.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;

void ExpectTheCloudCopyHoldsTheRecord(const std::filesystem::path& dataDir) {
    const std::optional<SavedData> local = StoredRecord(dataDir);
    ASSERT_TRUE(local.has_value()) << "no record stored";
    const std::optional<SavedData> cloud = CloudRecord(dataDir);
    ASSERT_TRUE(cloud.has_value()) << "no cloud copy";
    EXPECT_EQ(cloud->TimeStamp, local->TimeStamp) << "the last change did not reach the cloud";
    EXPECT_EQ(cloud->UserCoins, local->UserCoins);
    EXPECT_EQ(cloud->BestClassicScore, local->BestClassicScore);
    EXPECT_EQ(cloud->SkinsOwned, local->SkinsOwned);
}

void ExpectEndedNormally(GameProcess& game) {
    const std::optional<int> status = game.Wait(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.Err();
    EXPECT_EQ(game.Err().find("saves still under way"), std::string::npos) << game.Err();
}

// The run's payout is the last change and its cloud write needs an open that completes a frame
// later: the run ends before that frame, and the write still lands.
TEST(GameExit, AFreshInstallsFirstRunReachesTheCloudAndOutlivesALostDatabase) {
    const TempDir dir("highrise-exit");
    GameProcess first({"--headless", "--frames", "5000", "--mode", "classic", "--autoplay",
                       "random", "--seed", "3"},
                      dir.path());
    ExpectEndedNormally(first);
    const std::optional<SavedData> played = StoredRecord(first.DataDir());
    ASSERT_TRUE(played.has_value());
    ASSERT_GT(played->UserCoins, 0) << "the run paid nothing";
    ASSERT_GT(played->BestClassicScore, 0);
    ExpectTheCloudCopyHoldsTheRecord(first.DataDir());

    // The database is damaged: the next start takes the run back from the cloud copy.
    const std::filesystem::path db = first.DataDir() / "highrise.db";
    for (const char* journal : {"-wal", "-shm"}) {
        std::filesystem::remove(db.string() + journal);
    }
    std::ofstream(db, std::ios::binary | std::ios::trunc) << "not a database at all";
    GameProcess second({"--headless", "--frames", "2"}, dir.path());
    ExpectEndedNormally(second);
    const std::optional<SavedData> restored = StoredRecord(second.DataDir());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->UserCoins, played->UserCoins);
    EXPECT_EQ(restored->BestClassicScore, played->BestClassicScore);
}

// Two frames: sign-in, the cloud read and the first record's cloud write are all still under
// way when the frame limit ends the run.
TEST(GameExit, TheFrameLimitEndingTheRunFinishesTheBootsWrites) {
    const TempDir dir("highrise-exit");
    GameProcess game({"--headless", "--frames", "2"}, dir.path());
    ExpectEndedNormally(game);
    EXPECT_NE(game.Out().find("\"frames\":2,"), std::string::npos) << game.Out();
    ExpectTheCloudCopyHoldsTheRecord(game.DataDir());
}

struct SignalCase {
    const char* name;
    int signal;
    long afterFrames;
};

class GameExitBySignal : public ::testing::TestWithParam<SignalCase> {};

// A perfect run unlocks the combo achievements as it goes; the signal ends it at a frame's
// end, the saves land, and then the game ends by that signal.
TEST_P(GameExitBySignal, EndsAtAFramesEndWithEverythingSaved) {
    const SignalCase& c = GetParam();
    const TempDir dir("highrise-exit");
    GameProcess game({"--headless", "--frames", "100000000", "--mode", "classic", "--autoplay",
                      "perfect", "--frame-log", (dir.path() / "frames.csv").string()},
                     dir.path());
    ASSERT_TRUE(game.WaitForFrames(c.afterFrames, 60s)) << game.Err();
    game.Signal(c.signal);
    const std::optional<int> status = game.Wait(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << game.Err();
    EXPECT_NE(game.Out().find("\"mode\":\"classic\""), std::string::npos) << "no report line";
    EXPECT_EQ(game.Err().find("saves still under way"), std::string::npos) << game.Err();
    ExpectTheCloudCopyHoldsTheRecord(game.DataDir());

    if (c.afterFrames >= 600) {
        // Well into the run: combos of 3, 6 and 9 were reached and their unlocks are kept.
        Settings settings;
        settings.SetDataDir(game.DataDir());
        settings.SetOffline(true);
        const LocalGameServices kept(settings);
        int unlocked = 0;
        for (const AchievementState& a : kept.Achievements()) {
            unlocked += a.unlocked ? 1 : 0;
        }
        EXPECT_EQ(unlocked, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, GameExitBySignal,
                         ::testing::Values(SignalCase{"TermAtOnce", SIGTERM, 1},
                                           SignalCase{"TermInPlay", SIGTERM, 600},
                                           SignalCase{"InterruptInPlay", SIGINT, 600}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hr::test
