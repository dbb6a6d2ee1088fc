/*
 * Opens the leaderboard and achievement screens from the home screen and compares what they list
 * with scores and unlocks reported beforehand. Both lists appear on one LeaderboardScreen, which
 * Rows turns into plain values that the tests can compare. Results are put in place before a
 * screen is opened, either through the platform directly or through GameServices. The worlds are
 * signed in, because the screens are shown only to a signed-in player.
 */
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/ui_style.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/leaderboard_screen.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// What one visible row shows, copied out of the scene, so it stays valid after the screen changes
// its list.
struct Row {
    std::string left, right, below, detail;
    bool own = false;  // in the own row's tint
    bool bar = false;  // with a progress bar
    float fill = 0.0f;
};

// Both lists live on this one component, so the tests use the same accessor after either button.
LeaderboardScreen& Screen(ScreensWorld& w) {
    return *w.world().Find("Platform Screens")->GetComponent<LeaderboardScreen>();
}

// Collects the visible rows in the order of the children, which is the order on screen.
std::vector<Row> Rows(LeaderboardScreen& screen) {
    std::vector<Row> rows;
    for (Transform* child : screen.Rows->transform().Children()) {
        GameObject& row = child->gameObject();
        // The row template, rows marked destroyed but still attached, and inactive rows are all
        // children too; counting them would give rows the player doesn't see.
        if (row.IsTemplate() || row.IsDestroyed() || !row.ActiveSelf()) {
            continue;
        }
        // Every row must have all four labels as children, even where one is blank, because the
        // lookup isn't checked.
        auto text = [&row](const char* name) {
            return row.transform().Find(name)->gameObject().GetComponent<Label>()->Text();
        };
        Image* back = row.transform().Find("Back")->gameObject().GetComponent<Image>();
        Image* bar = row.transform().Find("Bar")->gameObject().GetComponent<Image>();
        // Ownership isn't stored in a row, so it is read from the tint: any back colour other than
        // PANEL_LINE counts as the player's own.
        rows.push_back({text("Left"), text("Right"), text("Below"), text("Detail"),
                        back->Color() != UiStyle::PANEL_LINE, bar->gameObject().ActiveSelf(),
                        bar->FillAmount()});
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
    // The clock is shared by the whole process, and TearDown runs even after a failed ASSERT, so a
    // fixed time can't leak into the next test.
    void TearDown() override { Application::SetClock({}); }
};

TEST_F(PlatformScreensTest, TheLeaderboardListsTheBoardsBestScoresWithTheirDates) {
    // Someone else on this computer holds the board's first place.
    GameWorld::Options options = SignedIn();
    // The id is needed before the world exists, so it comes from a Settings object of its own; it
    // must match the id the screen asks for.
    const std::string classic = Settings().PlatformId("Top Classic Mode");
    options.prepareData = [&classic](const std::filesystem::path& dir) {
        const std::string state =
            R"({"leaderboards": {")" + classic +
            R"(": {"best": {"Ada": 50}, "top": [{"player": "Ada", "score": 50, "date": 0}]}}})";
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, ready to be read.
        std::ofstream(dir / LocalGameServices::STATE_FILE) << state;
    };
    ScreensWorld w(options);
    ASSERT_TRUE(Platform().IsSignedIn());
    // 2024-03-05 06:07 local time.
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 6;
    when.tm_min = 7;
    // Lets mktime work out daylight saving itself. As it reads the fields as local time, the
    // expected text is the same in any time zone.
    when.tm_isdst = -1;
    const auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&when));
    // The clock has to be fixed before the score is reported, as the row's date is the time of the
    // report.
    Application::SetClock([fixed] { return fixed; });
    // 42 is below Ada's 50, so the player must come second, which shows that the list is sorted
    // and holds other players too.
    Platform().ReportScore(classic, 42);
    w.Step(2);

    LeaderboardScreen& screen = Screen(w);
    ASSERT_FALSE(screen.IsOpen());
    w.Click(*w.world().Find("Leaderboard"));
    ASSERT_TRUE(screen.IsOpen());
    EXPECT_EQ(TextOf(screen.Title), "TOP CLASSIC MODE") << "in the screens' capitals";
    EXPECT_TRUE(Shown(screen.Tabs));
    EXPECT_FALSE(screen.Summary->gameObject().ActiveSelf());
    EXPECT_EQ(TextOf(screen.Player), "PLAYING AS Tester");
    // Reads all the tabs, so a tab left selected after another is tapped would show up.
    const auto selectedTabs = [&screen] {
        std::vector<bool> on;
        for (const ObjectRef<ButtonLook>& look : screen.TabLooks) {
            on.push_back(look->IsOn());
        }
        return on;
    };
    EXPECT_EQ(selectedTabs(), (std::vector<bool>{true, false, false, false}));
    std::vector<Row> rows = Rows(screen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].left, "1.  Ada");
    EXPECT_FALSE(rows[0].own);
    EXPECT_EQ(rows[1].left, "2.  Tester");
    EXPECT_TRUE(rows[1].own) << "the player's own score stands out";
    EXPECT_EQ(rows[1].right, "42");
    EXPECT_EQ(rows[1].below, "2024-03-05 06:07");

    // The tabs ask the platform for the other modes' boards, and the tapped one is selected.
    w.Click(*w.world().Find("PRO Tab"));
    EXPECT_EQ(TextOf(screen.Title), "TOP PRO MODE");
    EXPECT_EQ(selectedTabs(), (std::vector<bool>{false, false, true, false}));
    rows = Rows(screen);
    ASSERT_EQ(rows.size(), 1u);
    // An empty board still gives one row, which carries a message and must not have the player's
    // tint.
    EXPECT_EQ(rows[0].left, "No score yet");
    EXPECT_FALSE(rows[0].own);

    // The back key closes it and is not also the home screen's quit request.
    w.input().Back();
    w.Step(2);
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
    // Closing also clears the list, so nothing stale is there when the screen opens again.
    EXPECT_TRUE(Rows(screen).empty());
}

TEST_F(PlatformScreensTest, TheAchievementsListEveryNameWithItsStateByPlatformId) {
    ScreensWorld w(SignedIn());
    Settings& settings = GameEnvironment::Get().settings();
    // One achievement gets an id that differs from its name, while the other keeps the id the
    // settings give it.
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
    // Three unlocks were sent but two count, as the bare name no longer matches any entry.
    EXPECT_EQ(TextOf(screen.Summary), "2 OF 30 UNLOCKED");
    const std::vector<Row> rows = Rows(screen);
    const auto& names = LeaderboardScreen::AchievementNames();
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].left);
        // The rows keep the order of AchievementNames, so they can be compared by index.
        EXPECT_EQ(rows[i].left, names[i]);
        const bool unlocked = names[i] == "Eagle Eye" || names[i] == "Thanks For Playing";
        EXPECT_EQ(rows[i].right, unlocked ? "UNLOCKED" : "LOCKED");
        EXPECT_FALSE(rows[i].below.empty()) << "every entry says what it asks";
    }

    w.Click(*w.world().Find("Platform Close"));
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);
}

TEST_F(PlatformScreensTest, EachAchievementSaysItsGoalAndHowFarACountHasCome) {
    ScreensWorld w(SignedIn());
    GameServices& services = *GameServices::Instance();
    // These two values feed the counts below: 20 floors of 35 fill 20/35 of the bar, and 4500
    // coins of 10000 fill 0.45.
    services.SetBestClassicScore(20);
    services.SaveUserCoins(4500);  // past "Coin Talks", on the way to "Get Rich"
    w.Step(2);
    LeaderboardScreen& screen = Screen(w);
    w.Click(*w.world().Find("Achievements"));
    ASSERT_TRUE(screen.IsOpen());
    EXPECT_FALSE(screen.Player->gameObject().ActiveSelf());
    const std::vector<Row> rows = Rows(screen);
    const auto row = [&rows](std::string_view name) {
        for (const Row& r : rows) {
            if (r.left == name) {
                return r;
            }
        }
        // A missing name is reported as a failure and an empty row returned, so the remaining
        // cases still run.
        ADD_FAILURE() << "no row " << name;
        return Row{};
    };
    struct Case {
        std::string_view name, goal, right, detail;
        bool bar;
        float fill;
    };
    // A bar belongs to a locked goal with a count. Coin Talks, already won at 3000, has none, and
    // neither do goals such as Unlock Pro that are met in one go.
    const std::vector<Case> cases = {
        {"Classic Master I", "Reach 35 floors in Classic", "LOCKED", "20 / 35", true, 20.0f / 35},
        {"Classic Master IV", "Reach 120 floors in Classic", "LOCKED", "20 / 120", true, 1.0f / 6},
        {"Coin Talks", "Save up 3000 coins", "UNLOCKED", "", false, 0.0f},
        {"Get Rich", "Save up 10000 coins", "LOCKED", "4500 / 10000", true, 0.45f},
        {"Eye Candy", "Own 5 skins", "LOCKED", "1 / 5", true, 0.2f},
        {"Time Is Coin", "Unlock Pro", "LOCKED", "", false, 0.0f},
        {"Eagle Eye", "Land 6 perfect drops in a row (not in Pro)", "LOCKED", "", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row r = row(c.name);
        EXPECT_EQ(r.below, c.goal);
        EXPECT_EQ(r.right, c.right);
        if (c.right == "UNLOCKED") {
            // The unlock happens on the day the test runs, so only the length is checked: a date
            // like 2024-03-05 has 10 characters.
            EXPECT_EQ(r.detail.size(), 10u) << "the day it was won: " << r.detail;
        } else {
            EXPECT_EQ(r.detail, c.detail);
        }
        EXPECT_EQ(r.bar, c.bar);
        if (c.bar) {
            // Fractions such as 20/120 have no exact float value, hence the small tolerance.
            EXPECT_NEAR(r.fill, c.fill, 1e-4);
        }
    }
}

}  // namespace
}  // namespace hr::test
