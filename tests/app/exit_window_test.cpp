// The window's way out: a signal ends its frame loop as closing the window does, and what the
// game saved is on disk before it ends.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/app/game_process.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;

TEST(GameExitWindowed, ATerminatedWindowFinishesItsSaves) {
    const TempDir dir("highrise-exit-window");
    GameProcess game({"--frame-log", (dir.path() / "frames.csv").string()}, dir.path());
    ASSERT_TRUE(game.WaitForFrames(10, 60s)) << game.Err();
    game.Signal(SIGTERM);
    const std::optional<int> status = game.Wait(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << game.Err();
    EXPECT_EQ(game.Err().find("saves still under way"), std::string::npos) << game.Err();
    const std::optional<SavedData> local = StoredRecord(game.DataDir());
    const std::optional<SavedData> cloud = CloudRecord(game.DataDir());
    ASSERT_TRUE(local.has_value());
    ASSERT_TRUE(cloud.has_value());
    EXPECT_EQ(cloud->TimeStamp, local->TimeStamp);
}

}  // namespace
}  // namespace hr::test
