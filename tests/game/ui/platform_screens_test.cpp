/*
 * Drives the leaderboard and achievement screens through real clicks in a signed-in world and
 * compares the rows they draw with what was reported to the platform. Each test feeds the platform
 * first, steps the world, opens the screen from its home button and reads the labels back through
 * Rows. Platform ids come from the settings, so names and ids are checked as separate things. The
 * clock is shared by the whole application, and the fixture puts it back after each test.
 */
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/ui/leaderboard_screen.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

struct Row {
    std::string left, right, below;
};

LeaderboardScreen& Screen(ScreensWorld& w) {
    return *w.world().Find("Platform Screens")->GetComponent<LeaderboardScreen>();
}

// Reads the visible list in child order, so an index into the result is the place on screen.
// Templates, destroyed rows and inactive rows are skipped; counting them would break the exact
// size checks in the tests.
std::vector<Row> Rows(LeaderboardScreen& screen) {
    std::vector<Row> rows;
    for (Transform* child : screen.Rows->transform().Children()) {
        GameObject& row = child->gameObject();
        if (row.IsTemplate() || row.IsDestroyed() || !row.ActiveSelf()) {
            continue;
        }
        // Neither the child nor its label is checked for null, so a listed row must have Left,
        // Right and Below, each with a Label.
        auto text = [&row](const char* name) {
            return row.transform().Find(name)->gameObject().GetComponent<Label>()->Text();
        };
        rows.push_back({text("Left"), text("Right"), text("Below")});
    }
    return rows;
}

// The platform signs the local player in; the screens need that to be shown.
GameWorld::Options SignedIn() {
    GameWorld::Options o;
    o.online = true;
    return o;
}

GameServicesPlatform& Platform() {
    return GameEnvironment::Get().platform();
}

class PlatformScreensTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, so a fixed clock cannot leak into the
    // next test.
    void TearDown() override { Application::SetClock({}); }
};

TEST_F(PlatformScreensTest, TheLeaderboardListsTheBoardsBestScoresWithTheirDates) {
    ScreensWorld w(SignedIn());
    ASSERT_TRUE(Platform().IsSignedIn());
    // 2024-03-05 06:07 local time.
    std::tm when{};
    // tm counts years from 1900 and months from 0: 124 is 2024 and 2 is March.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 6;
    when.tm_min = 7;
    // Lets mktime work out daylight saving for that date; a fixed 0 could move the hour in some
    // time zones.
    when.tm_isdst = -1;
    const auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&when));
    // Must be in place before the score is reported, since the row's date is expected to be this
    // moment.
    Application::SetClock([fixed] { return fixed; });
    const Settings& settings = GameEnvironment::Get().settings();
    Platform().ReportScore(settings.PlatformId("Top Classic Mode"), 42);
    w.Step(2);

    LeaderboardScreen& screen = Screen(w);
    ASSERT_FALSE(screen.IsOpen());
    w.Click(*w.world().Find("Leaderboard"));
    ASSERT_TRUE(screen.IsOpen());
    EXPECT_EQ(TextOf(screen.Title), "Top Classic Mode");
    EXPECT_TRUE(Shown(screen.Tabs));
    EXPECT_FALSE(screen.Summary->gameObject().ActiveSelf());
    std::vector<Row> rows = Rows(screen);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].left, "1.  Tester");
    EXPECT_EQ(rows[0].right, "42");
    EXPECT_EQ(rows[0].below, "2024-03-05 06:07");

    // The tabs ask the platform for the other modes' boards.
    w.Click(*w.world().Find("PRO Tab"));
    EXPECT_EQ(TextOf(screen.Title), "Top Pro Mode");
    rows = Rows(screen);
    ASSERT_EQ(rows.size(), 1u);
    // An empty board still draws one row, which holds this message.
    EXPECT_EQ(rows[0].left, "No score yet");

    // The back key closes it and is not also the home screen's quit request.
    w.input().Back();
    w.Step(2);
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
    EXPECT_TRUE(Rows(screen).empty());
}

TEST_F(PlatformScreensTest, TheAchievementsListEveryNameWithItsStateByPlatformId) {
    ScreensWorld w(SignedIn());
    Settings& settings = GameEnvironment::Get().settings();
    // The new id has to be set before the unlocks, as the screen looks each name up by its
    // platform id.
    settings.SetPlatformId("Eagle Eye", "ach_eagle_eye");
    Platform().UnlockAchievement("ach_eagle_eye");
    Platform().UnlockAchievement(settings.PlatformId("Thanks For Playing"));
    Platform().UnlockAchievement("Eagle Eye");  // the bare name is not this game's id any more
    w.Step(2);

    LeaderboardScreen& screen = Screen(w);
    w.Click(*w.world().Find("Achievements"));
    ASSERT_TRUE(screen.IsOpen());
    EXPECT_FALSE(Shown(screen.Tabs));
    EXPECT_EQ(TextOf(screen.Title), "ACHIEVEMENTS");
    // Three unlock calls were made, but the bare name matches no listed id, so two count.
    EXPECT_EQ(TextOf(screen.Summary), "2 OF 30 UNLOCKED");
    const std::vector<Row> rows = Rows(screen);
    const auto& names = LeaderboardScreen::AchievementNames();
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].left);
        EXPECT_EQ(rows[i].left, names[i]);
        const bool unlocked = names[i] == "Eagle Eye" || names[i] == "Thanks For Playing";
        EXPECT_EQ(rows[i].right, unlocked ? "UNLOCKED" : "LOCKED");
        // The line below is filled for an unlocked row and empty for a locked one.
        EXPECT_EQ(rows[i].below.empty(), !unlocked);
    }

    w.Click(*w.world().Find("Platform Close"));
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);
}

}  // namespace
}  // namespace hr::test
