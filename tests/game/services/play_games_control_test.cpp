/*
 * Drives PlayGamesControl against a fake service and checks what reaches that service, what is
 * logged and which events fire. The fake records calls as text, which Count looks up. Work started
 * by a call finishes later, so the tests run Settle() before they read its results.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/services/play_games_control.h"
#include "tests/game/services/services_fixture.h"

namespace hr {
namespace {

class PlayGamesControlTest : public test::ServicesFixture {
protected:
    // The environment and the sign-in come before the component, so it finds both in place when it
    // is created.
    PlayGamesControl& Make(bool signedIn) {
        test::FakeGameServices& f = MakeEnvironment();
        if (signedIn) {
            f.SignInAtOnce();
        }
        return tw.world().CreateObject("PlayGamesControl").AddComponent<PlayGamesControl>();
    }
};

TEST_F(PlayGamesControlTest, OneHighestScoreIsSharedByAllBoardsAndRefusalsAreLogged) {
    PlayGamesControl& c = Make(true);
    c.PostToLeaderboard(50, "board-a");
    // 40 is refused although board-b has no score yet, because it is compared with the 50 sent to
    // board-a.
    c.PostToLeaderboard(40, "board-b");
    EXPECT_EQ(fake->Count("score board-a 50"), 1);
    EXPECT_EQ(fake->Count("score board-b 40"), 0);
    EXPECT_TRUE(Log::Contains("Not reporting score, auth = True 40 <= 50"));
    EXPECT_EQ(c.HighestPostedScore(), 50);
}

TEST_F(PlayGamesControlTest, SignedOutNothingIsSentAndTheWarningSaysFalse) {
    PlayGamesControl& c = Make(false);
    c.PostToLeaderboard(10, "board-a");
    c.UnlockAchievement("ach");
    EXPECT_TRUE(Log::Contains("Not reporting score, auth = False 10 <= 0"));
    // A refused score leaves the highest at 0, so it does not block the same score later.
    EXPECT_EQ(c.HighestPostedScore(), 0);
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_FALSE(c.GetUserName().has_value());
}

TEST_F(PlayGamesControlTest, AnAchievementIsSentOnceARunAndSignInStartsOnce) {
    PlayGamesControl& c = Make(true);
    c.UnlockAchievement("ach");
    c.UnlockAchievement("ach");
    EXPECT_EQ(fake->Count("progress ach"), 1);
    EXPECT_EQ(c.GetUserName(), std::optional<std::string>("Ada"));

    test::ServicesFixture::tw.Step();
    test::FakeGameServices& f = *fake;
    f.SignOut();
    c.SignIn();
    c.SignIn();
    EXPECT_EQ(f.Count("init"), 1) << "a sign-in under way drops the second";
    int ok = 0;
    // Subscribing after SignIn() is early enough, as the event fires during Settle().
    Subscription s = PlayGamesControl::OnLoginSuccessful.Subscribe([&] { ++ok; });
    Settle();
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(c.Authenticating());
}

TEST_F(PlayGamesControlTest, AnEmptyCloudTextKeepsTheOldOneAndASavedOneComesBack) {
    PlayGamesControl& c = Make(true);
    c.saveString = "kept";
    int failed = 0;
    int loaded = 0;
    Subscription f = PlayGamesControl::OnDataFailedToLoad.Subscribe([&] { ++failed; });
    Subscription l = PlayGamesControl::OnDataLoaded.Subscribe([&] { ++loaded; });
    // Nothing has been saved yet, so this load takes the failure path.
    c.LoadFromCloud();
    Settle();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(c.saveString, "kept");

    c.saveString = "hello";
    c.SaveToCloud();
    Settle();
    // Cleared so that "hello" can only come back from the cloud.
    c.saveString.clear();
    c.LoadFromCloud();
    Settle();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(c.saveString, "hello");
}

}  // namespace
}  // namespace hr
