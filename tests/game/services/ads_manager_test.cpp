/*
 * Checks how bonus-coin rewards are rationed, and the countdown label that goes with them. The
 * stored count is the number of the next reward: it starts at 1, grows with each bonus reward, and
 * from 4 on the period is used up until a scene start at least a day after the stored reset time.
 * Tests move the `now` clock by hand and compare the two saved values, the coins and the raised
 * events. The later fixtures swap the source of the time for a local server that answers, answers
 * without a date, or stays silent.
 */
#include "game/services/ads_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/services/ad_coin_cooldown.h"
#include "game/services/network_time.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/silent_port.h"

namespace hr::test {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// A booted game (offline) with its controller; each AddAds is one scene start of the service.
class AdsManagerTest : public ServicesFixture {
protected:
    // `settings` is read here, so a derived fixture must fill it before calling this. The sign-in
    // is set to fail before the boot runs it.
    void SetUp() override {
        MakeEnvironment(settings).signInSucceeds = false;
        Boot();
        game = &tw.world().CreateObject("GameController").AddComponent<GameController>();
        game->AdBonusCoins = 25;
    }

    // Each call adds one more object and leaves the earlier ones in the world. The saved count and
    // reset time are what carry over from one start to the next.
    AdsManager& AddAds() {
        AdsManager& ads = tw.world().CreateObject("AdsManager").AddComponent<AdsManager>();
        tw.Step();  // Start: the reset check
        return ads;
    }
    // Writes the state an earlier session would have left, so it has to come before the AddAds
    // that is to see it.
    void StorePeriod(int count, const std::string& resetText) {
        ASSERT_TRUE(Saves().SaveInt(AdsManager::COUNT_KEY, count));
        ASSERT_TRUE(Saves().SaveText(AdsManager::RESET_KEY, resetText));
    }
    // A missing key gives -1, which no test expects as a count, so it cannot pass for a stored
    // one.
    int StoredCount() {
        return static_cast<int>(Saves().LoadInt(AdsManager::COUNT_KEY).value_or(-1));
    }
    std::string StoredReset() { return Saves().LoadText(AdsManager::RESET_KEY).value_or("(none)"); }

    std::vector<Setting> settings;
    GameController* game = nullptr;
};

TEST_F(AdsManagerTest, FirstStartStoresCountOneAndTheCurrentTime) {
    ASSERT_FALSE(Saves().HasKey(AdsManager::COUNT_KEY));
    ASSERT_FALSE(Saves().HasKey(AdsManager::RESET_KEY));
    AdsManager& ads = AddAds();
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(StoredReset(), AdsManager::FormatLocalTime(now));
    EXPECT_EQ(ads.AdCoinCount(), 1);
}

TEST_F(AdsManagerTest, ThreeBonusRewardsUseUpThePeriodAndStampTheThird) {
    AdsManager& ads = AddAds();
    const std::string firstStart = StoredReset();
    int bonusNotices = 0;
    int secondChances = 0;
    Subscription b = GameController::OnGetBonusCoins.Subscribe([&] { ++bonusNotices; });
    Subscription s = GameController::OnSecondChanceGranted.Subscribe([&] { ++secondChances; });

    // The clock moves before each bonus reward, so a stamp made by the first or second one would
    // differ from `firstStart` and be noticed.
    now += 1h;
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
    EXPECT_EQ(StoredCount(), 2);
    ads.ShowRewardedAd(AdsManager::REWARD_SECOND_CHANCE);
    EXPECT_EQ(StoredCount(), 2);  // second chances do not count
    now += 1h;
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(StoredReset(), firstStart);
    now += 1h;
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);

    // The count has gone 1, 2, 3, 4 and the stamp is now three hours after the first start. Three
    // rewards of 25 make the 75 coins.
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_EQ(StoredReset(), AdsManager::FormatLocalTime(now));
    EXPECT_EQ(services->GetUserCoins(), 75);
    EXPECT_EQ(bonusNotices, 3);
    EXPECT_EQ(secondChances, 1);
    EXPECT_EQ(ads.RewardCode, AdsManager::REWARD_BONUS_COINS);
}

// The code is still remembered in RewardCode, but no event is raised and neither the count nor the
// coins move.
TEST_F(AdsManagerTest, UnknownRewardCodeGrantsNothing) {
    AdsManager& ads = AddAds();
    int events = 0;
    Subscription b = GameController::OnGetBonusCoins.Subscribe([&] { ++events; });
    Subscription s = GameController::OnSecondChanceGranted.Subscribe([&] { ++events; });
    for (int code : {2, -1}) {
        ads.ShowRewardedAd(code);
        EXPECT_EQ(ads.RewardCode, code);
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(services->GetUserCoins(), 0);
}

// No frame is stepped between the call and the check, so the event has to be raised inside the
// call itself.
TEST_F(AdsManagerTest, TheBreakIsOverBeforeShowInterstitialReturns) {
    AdsManager& ads = AddAds();
    int completions = 0;
    Subscription s = AdsManager::OnInterstitialComplete.Subscribe([&] { ++completions; });
    ads.ShowInterstitial();
    EXPECT_EQ(completions, 1);
}

TEST_F(AdsManagerTest, APeriodEndsAtTheFirstStartADayAfterTheThirdReward) {
    const Application::TimePoint third = now;
    struct Case {
        const char* what;
        int count;
        std::chrono::system_clock::duration later;
        int after;
    };
    // The limit is inclusive: 23 h 59 min keeps the count at 4, exactly 24 h puts it back to 1. A
    // count of 5 is treated as used up too, while 3 stays 3 however much time has passed.
    const Case cases[] = {
        {"used up, 23 h 59 min later", 4, 23h + 59min, 4},
        {"used up, 24 h later", 4, 24h, 1},
        {"used up, a month later", 5, 24h * 30, 1},
        {"not used up, a month later", 3, 24h * 30, 3},
        {"first reward next, a year later", 1, 24h * 365, 1},
    };
    // Every case stores its own period and measures from `third`, so none depends on the one
    // before. The reset text must stay as stored even when the count goes back to 1.
    for (const Case& c : cases) {
        StorePeriod(c.count, AdsManager::FormatLocalTime(third));
        now = third + c.later;
        AddAds();
        EXPECT_EQ(StoredCount(), c.after) << c.what;
        EXPECT_EQ(StoredReset(), AdsManager::FormatLocalTime(third)) << c.what;
    }
}

TEST_F(AdsManagerTest, AnUnreadableResetTimeDoesNotKeepTheRewardsUsedUp) {
    // The count of 2 has to come first: the second half logs the very message whose absence is
    // checked here. A period that is not used up starts without any complaint about its time.
    StorePeriod(2, "the fifth of March");
    AddAds();
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_FALSE(Log::Contains("cannot be read"));

    StorePeriod(4, "the fifth of March");
    AddAds();
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_TRUE(Log::Contains("cannot be read"));
}

// A time server on loopback that answers with the given Date header (none: no header, so
// every network time query fails).
class AdsWithTimeServer : public AdsManagerTest {
protected:
    // Only the pointer is kept, so the text must outlive the fixture, as a string literal does.
    explicit AdsWithTimeServer(const char* date = nullptr) : date_(date) {}
    // The port must be known before the settings are written, and the settings must be written
    // before the base SetUp builds the environment from them.
    void SetUp() override {
        server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on the server's thread while the test reads the counter, hence the
            // atomic.
            ++requests_;
            if (date_ != nullptr) {
                res.set_header("Date", date_);
            }
            res.set_content("the time", "text/plain");
        });
        const int port = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the server accepts connections, so that neither the first query nor the stop
        // in TearDown can come too early.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
        settings = {{"TimeServerUrl", "http://127.0.0.1:" + std::to_string(port) + "/"}};
        AdsManagerTest::SetUp();
    }
    void TearDown() override {
        // Stopping makes listen_after_bind return, which lets the join finish. A thread destroyed
        // without being joined would end the process.
        server_.stop();
        thread_.join();
    }

    std::atomic<int> requests_ = 0;

private:
    const char* date_;
    httplib::Server server_;
    std::thread thread_;
};

class AdsWithBrokenTimeServer : public AdsWithTimeServer {};

// Without a time the steps that need one do nothing, and leave nothing half done: the reward
// that would use the period up is not granted, since its moment could not be stored.
TEST_F(AdsWithBrokenTimeServer, WithoutATimeNothingThatNeedsOneIsGrantedOrReset) {
    AddAds();  // a first start: no reset time can be stored
    Settle();  // the answer comes on a later frame
    EXPECT_EQ(StoredReset(), "(none)");
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_TRUE(Log::Contains("the bonus-coin reset time was not stored"));

    // 48 hours is well past the one-day limit, so a check that fell back on the device clock would
    // put the count back to 1. Staying at 4 shows that it did not.
    const std::string stamped = AdsManager::FormatLocalTime(now - 48h);
    StorePeriod(4, stamped);
    AdsManager& ads = AddAds();  // the check cannot tell whether the day is over
    Settle();
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_TRUE(Log::Contains("the bonus-coin period was not checked"));

    int bonusNotices = 0;
    int secondChances = 0;
    Subscription b = GameController::OnGetBonusCoins.Subscribe([&] { ++bonusNotices; });
    Subscription s = GameController::OnSecondChanceGranted.Subscribe([&] { ++secondChances; });
    // With a count of 3 the next bonus reward is the one that uses up the period, and so the one
    // that needs a time.
    StorePeriod(3, stamped);
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
    EXPECT_TRUE(ads.RewardWaiting());
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);  // a fourth while the third waits
    EXPECT_TRUE(Log::Contains("this one is dropped"));
    Settle();
    EXPECT_FALSE(ads.RewardWaiting());
    EXPECT_EQ(services->GetUserCoins(), 0);
    EXPECT_EQ(bonusNotices, 0);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(StoredReset(), stamped);
    EXPECT_TRUE(Log::Contains("no bonus coins granted"));

    // Rewards that stamp nothing still come, inside the call.
    StorePeriod(1, stamped);
    // A count of 1 goes to 2 without a stamp, so the 25 coins are there with no Settle in between.
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
    ads.ShowRewardedAd(AdsManager::REWARD_SECOND_CHANCE);
    EXPECT_EQ(services->GetUserCoins(), 25);
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(bonusNotices, 1);
    EXPECT_EQ(secondChances, 1);

    // The countdown keeps its last text when the time cannot be had.
    GameObject& go = tw.world().CreateObject("Cooldown");
    Label& label = go.AddComponent<Label>();
    label.SetText("5:0:0");
    go.AddComponent<AdCoinCooldown>();
    // 70 frames take the countdown past a one-second tick, so it has had the chance to overwrite
    // the text.
    tw.Step(70);
    EXPECT_EQ(label.Text(), "5:0:0");
}

class AdsWithWorkingTimeServer : public AdsWithTimeServer {
protected:
    AdsWithWorkingTimeServer() : AdsWithTimeServer("Tue, 05 Mar 2024 20:00:00 GMT") {}
};

// One answer serves a whole showing of the countdown, which counts on from it.
TEST_F(AdsWithWorkingTimeServer, TheCountdownAsksOnceAndCountsOn) {
    // The same moment as the Date header above, built in UTC.
    const Application::TimePoint server = sys_days(2024y / March / 5) + 20h;
    GameObject& go = tw.world().CreateObject("Cooldown");
    Label& label = go.AddComponent<Label>();
    go.AddComponent<AdCoinCooldown>();
    // The label stays empty until the answer has arrived, which makes its first text the sign to
    // go on.
    ASSERT_TRUE(tw.StepUntil([&] { return !label.Text().empty(); }, 5));
    EXPECT_EQ(label.Text(), AdCoinCooldown::CooldownText(server));
    for (int second = 1; second <= 3; ++second) {
        // The clock and the frames advance by the same second, so the label should show the
        // server's time plus the seconds counted.
        now += 1s;
        tw.StepSeconds(1.0);
        EXPECT_EQ(label.Text(),
                  AdCoinCooldown::CooldownText(server + std::chrono::seconds(second)));
    }
    EXPECT_EQ(requests_.load(), 1);
}

// The network time is worked on beside the frames, as in the game.
class AdsWithSilentTimeServer : public AdsManagerTest {
protected:
    // The job mode and the short time-out must be set before the base SetUp, which boots the game
    // with them.
    void SetUp() override {
        jobs = JobMode::Worker;
        settings = {{"TimeServerUrl", silent_.Url()}, {"TimeServerTimeoutMs", "300"}};
        AdsManagerTest::SetUp();
    }

private:
    test::SilentPort silent_{true};
};

// The third reward waits for its stamp while play goes on; the reset check at start and the
// reward share one request; the time-out is a web error, so the device clock stamps it.
TEST_F(AdsWithSilentTimeServer, TheThirdRewardWaitsForItsTimeWhilePlayGoesOn) {
    // An hour-old stamp differs from the current time, so the last check on the reset text can
    // tell a new stamp from the old one.
    const std::string earlier = AdsManager::FormatLocalTime(now - 1h);
    StorePeriod(3, earlier);
    AdsManager& ads = AddAds();
    int bonusNotices = 0;
    Subscription b = GameController::OnGetBonusCoins.Subscribe([&] { ++bonusNotices; });
    ads.ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
    EXPECT_TRUE(ads.RewardWaiting());
    int frames = 0;
    // The predicate counts how often it is asked. If the reward call or a frame blocked until the
    // time-out, the count would stay small.
    ASSERT_TRUE(tw.StepUntilFor(
        [&] {
            ++frames;
            return !ads.RewardWaiting();
        },
        10s));
    EXPECT_GT(frames, 10) << "the frames waited for the server";
    EXPECT_EQ(bonusNotices, 1);
    EXPECT_EQ(services->GetUserCoins(), 25);
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_EQ(StoredReset(), AdsManager::FormatLocalTime(now));
    EXPECT_EQ(env->networkTime().Requests(), 1);
}

TEST_F(AdsManagerTest, CooldownLabelTicksEverySecondWhileShown) {
    // Two seconds before midnight, so the test runs through 0:0:2, 0:0:1 and 0:0:0 and then, at
    // 00:00:01, into the next day's 23:59:59.
    now = LocalTime(2024, 3, 5, 23, 59, 58);
    GameObject& go = tw.world().CreateObject("Cooldown");
    Label& label = go.AddComponent<Label>();
    AdCoinCooldown& cooldown = go.AddComponent<AdCoinCooldown>();
    EXPECT_EQ(cooldown.CooldownTimeText(), &label);
    EXPECT_EQ(label.Text(), "0:0:2");  // at once
    EXPECT_EQ(cooldown.RemainingTime(), 2s);

    now += 1s;
    // The label refreshes by the frames it has been shown, not whenever the clock changes: after
    // 50 frames the old text still stands, and within 20 more the new one comes.
    tw.Step(50);
    EXPECT_EQ(label.Text(), "0:0:2");  // not before the second is up
    EXPECT_TRUE(tw.StepUntil([&] { return label.Text() == "0:0:1"; }, 20));
    now += 1s;
    EXPECT_TRUE(tw.StepUntil([&] { return label.Text() == "0:0:0"; }, 70));
    now += 1s;
    EXPECT_TRUE(tw.StepUntil([&] { return label.Text() == "23:59:59"; }, 70));

    // Disabling clears the text at once. The clock then goes from 00:00:01 to 01:00:01, and
    // enabling shows the remaining 22:59:59 without waiting for a tick.
    cooldown.SetEnabled(false);
    EXPECT_EQ(label.Text(), "");
    now += 1h;
    tw.Step(130);
    EXPECT_EQ(label.Text(), "");  // stopped while hidden
    cooldown.SetEnabled(true);
    EXPECT_EQ(label.Text(), "22:59:59");
}

// Fractions of a second are dropped when formatting, so only whole seconds survive the round trip.
TEST(AdsManagerTime, ResetTimeIsTheCultureDateAndTimeToTheSecond) {
    const Application::TimePoint t = LocalTime(2024, 3, 5, 7, 8, 9);
    // The C locale's %x %X; the process here keeps LC_TIME at "C".
    EXPECT_EQ(AdsManager::FormatLocalTime(t + 999ms), "03/05/24 07:08:09");
    EXPECT_EQ(AdsManager::ParseLocalTime("03/05/24 07:08:09"), t);
    EXPECT_EQ(AdsManager::ParseLocalTime("03/05/24 07:08:09 "), t);
    const Application::TimePoint late = LocalTime(2024, 12, 31, 23, 59, 59);
    EXPECT_EQ(AdsManager::ParseLocalTime(AdsManager::FormatLocalTime(late)), late);
    // Text is refused when it is empty, lacks the time, has something other than a space after it,
    // uses another layout, or holds a month or hour out of range.
    for (const char* bad : {"", "03/05/24", "03/05/24 07:08:09 PM", "2024-03-05 07:08:09",
                            "13/45/24 07:08:09", "03/05/24 25:08:09"}) {
        EXPECT_EQ(AdsManager::ParseLocalTime(bad), std::nullopt) << bad;
    }
}

TEST(AdsManagerTime, CooldownCountsDownToTheNextLocalMidnight) {
    struct Case {
        Application::TimePoint at;
        const char* text;
    };
    // Exactly at midnight nothing remains, rather than 24 hours. Fractions are cut, not rounded:
    // half a second past midnight leaves 23:59:59.5, shown as 23:59:59. Numbers are not padded, so
    // 16:54:51 gives 7:5:9.
    const Case cases[] = {
        {LocalTime(2024, 3, 5, 0, 0, 0), "0:0:0"},
        {LocalTime(2024, 3, 5, 0, 0, 1), "23:59:59"},
        {LocalTime(2024, 3, 5, 0, 0, 0) + 500ms, "23:59:59"},
        {LocalTime(2024, 3, 5, 16, 54, 51), "7:5:9"},
        {LocalTime(2024, 3, 5, 12, 0, 0) + 1ms, "11:59:59"},
        {LocalTime(2024, 3, 5, 23, 59, 59), "0:0:1"},
        {LocalTime(2024, 3, 5, 23, 59, 59) + 999ms, "0:0:0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdCoinCooldown::CooldownText(c.at), c.text) << c.text;
    }
}

}  // namespace
}  // namespace hr::test
