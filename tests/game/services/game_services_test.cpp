/*
 * Checks how player progress is stored on the computer, merged with a cloud copy and reported to
 * the platform. The fixture tests first set how the fake platform answers and what is already
 * stored, then call Boot, which acts on both; Settle afterwards runs the frames in which queued
 * answers arrive. They judge the outcome by the stored JSON text, the platform's list of calls and
 * the number of boot events. The tests of several computers use Launch instead, with the local
 * platform on real folders, and move one shared clock between launches because the age of a change
 * helps decide which copy wins.
 */
#include "game/services/game_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/json.h"
#include "engine/store/save_store.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/zone_scope.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The braces pick the vector's range constructor, since string iterators are not bytes. High bytes
// are copied as they are, which the bodies that are not UTF-8 depend on.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

using GameServicesTest = ServicesFixture;

// ---------------------------------------------------------------- the local record

TEST_F(GameServicesTest, FreshInstallOfflineStoresTheFirstRecordExactly) {
    // Has to be set before Boot, whose sign-in attempt reads it.
    MakeEnvironment().signInSucceeds = false;
    // 123499 microseconds are 1234.99 ten-thousandths of a second: cutting gives the 1234 that
    // ends the expected stamp, rounding would give 1235.
    now += 123499us;  // ten-thousandths are cut, not rounded
    Boot();

    EXPECT_EQ(boots, 1);
    // Comparing the whole text pins the order of the fields and which of them are strings or
    // numbers, so a change to the saved format shows up here. The game's own version is spliced in
    // so that raising it does not break the test.
    EXPECT_EQ(StoredText(),
              R"({"TimeStamp":"202403050708091234","GameVersion":")" +
                  std::string(Application::Version()) +
                  R"(","UserId":"Player","UserCoins":0,"TotalCoins":0,"ActiveGameModes":"0",)"
                  R"("BestClassicScore":0,"BestFlipScore":0,"BestProScore":0,"BestTimerScore":0,)"
                  R"("SkinsOwned":"0"})");
    EXPECT_EQ(services->GetActiveModes(), Strings{"0"});
    EXPECT_TRUE(services->GetSkinsOwnedStatus("0"));
    EXPECT_EQ(services->GetUserCoins(), 0);
    // Signed out: nothing but the sign-in attempt reached the platform.
    EXPECT_EQ(fake->calls, Strings{"init"});
}

// A stamp is fourteen digits of date and time and four of fraction. 50 microseconds are less than
// one unit and read 0000, 100 read 0001, and 999999 stay at 9999 instead of carrying into the next
// second.
TEST_F(GameServicesTest, TimeStampIsEighteenDigitsOfLocalTimeWithTruncatedFraction) {
    MakeEnvironment();
    struct Case {
        Application::TimePoint at;
        const char* expected;
    };
    const Case cases[] = {
        {LocalTime(2024, 3, 5, 7, 8, 9), "202403050708090000"},
        {LocalTime(2024, 3, 5, 7, 8, 9) + 50us, "202403050708090000"},
        {LocalTime(2024, 3, 5, 7, 8, 9) + 999999us, "202403050708099999"},
        {LocalTime(1999, 12, 31, 23, 59, 59) + 123456us, "199912312359591234"},
        {LocalTime(2030, 1, 1, 0, 0, 0) + 100us, "203001010000000001"},
    };
    for (const Case& c : cases) {
        now = c.at;
        EXPECT_EQ(GameServices::GetCurrentTimeStamp(), c.expected);
    }
}

TEST_F(GameServicesTest, EveryChangeStampsATimeNoEarlierThanTheLastOne) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    const std::function<void()> changes[] = {
        [&] { services->SaveUserCoins(500); },    [&] { services->SetBestFlipScore(3); },
        [&] { services->AddOwnedSkin("4", 10); }, [&] { services->UnlockMode(2, 10); },
        [&] { services->SetBestTimerScore(9); },  [&] { services->SaveUserCoins(1); },
    };
    // Each step is taken just before the change with the same index, so the two arrays must stay
    // equally long. The steps of 1 and 99 microseconds together make one ten-thousandth, so the
    // last digit moves exactly once across them.
    const std::chrono::system_clock::duration steps[] = {0us, 1us, 99us, 0us, 1s, 1h};
    // Eighteen digits need 64 bits. As the width is fixed, comparing the stamps as numbers orders
    // them by time.
    std::uint64_t last = std::stoull(StoredRecord().TimeStamp);
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        now += steps[i];
        changes[i]();
        const std::string stamp = StoredRecord().TimeStamp;
        EXPECT_EQ(stamp, GameServices::GetCurrentTimeStamp()) << i;
        // Equal is allowed: with a step of zero two changes share one stamp.
        EXPECT_GE(std::stoull(stamp), last) << i;
        last = std::stoull(stamp);
    }
}

TEST_F(GameServicesTest, OwnedSkinsMatchWholeEntriesOnly) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    int acquired = 0;
    Subscription s = GameServices::OnSkinAcquired.Subscribe([&] {
        ++acquired;
        // Raised after the record is stored, so the listener sees the new skin.
        EXPECT_TRUE(services->GetSkinsOwnedStatus("3"));
    });
    services->AddOwnedSkin("3", 0);
    services->AddOwnedSkin("12", 0);

    EXPECT_EQ(acquired, 2);
    EXPECT_EQ(StoredRecord().SkinsOwned, "0|3|12");
    struct Case {
        const char* id;
        bool owned;
    };
    // The stored list is 0|3|12. A plain text search would wrongly find "1" and "2" inside "12"
    // and "0|3" at the start, and a comparison as numbers would take "03" for 3.
    for (const Case c :
         {Case{"0", true}, Case{"3", true}, Case{"12", true}, Case{"1", false}, Case{"2", false},
          Case{"", false}, Case{"03", false}, Case{"0|3", false}}) {
        EXPECT_EQ(services->GetSkinsOwnedStatus(c.id), c.owned) << '"' << c.id << '"';
    }
}

TEST_F(GameServicesTest, ModesAreAppendedInTheOrderOfPurchase) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    services->SaveUserCoins(500);
    Strings seenByListener;
    // The listener reads the stored record, not the service's answer, so each entry it collects
    // shows that the mode was already saved when the event was raised.
    Subscription s = GameServices::OnModeUnlocked.Subscribe(
        [&] { seenByListener.push_back(StoredRecord().ActiveGameModes); });

    services->UnlockMode(3, 100);
    services->UnlockMode(1, 50);

    EXPECT_EQ(StoredRecord().ActiveGameModes, "0|3|1");
    EXPECT_EQ(services->GetActiveModes(), (Strings{"0", "3", "1"}));
    // 500 less the prices 100 and 50.
    EXPECT_EQ(services->GetUserCoins(), 350);
    EXPECT_EQ(seenByListener, (Strings{"0|3", "0|3|1"}));
}

// The service subtracts the price whatever the player has: 30 - 100 gives -70, and a further 50
// gives -120. A caller that must not sell on credit has to compare the balance itself.
TEST_F(GameServicesTest, PurchasesDoNotCheckTheBalance) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    services->SaveUserCoins(30);
    services->AddOwnedSkin("4", 100);
    EXPECT_EQ(services->GetUserCoins(), -70);
    services->UnlockMode(2, 50);
    EXPECT_EQ(services->GetUserCoins(), -120);
    EXPECT_TRUE(services->GetSkinsOwnedStatus("4"));
}

TEST_F(GameServicesTest, BestScoresStoreWhatTheyAreGivenAndMakeNoCloudSave) {
    MakeEnvironment().SignInAtOnce();
    Boot();
    struct Mode {
        const char* board;
        std::function<void(int)> set;
        std::function<int()> get;
    };
    GameServices& gs = *services;
    const Mode modes[] = {
        {"Top Classic Mode", [&](int v) { gs.SetBestClassicScore(v); },
         [&] { return gs.GetBestClassicScore(); }},
        {"Top Flip Mode", [&](int v) { gs.SetBestFlipScore(v); },
         [&] { return gs.GetBestFlipScore(); }},
        {"Top Pro Mode", [&](int v) { gs.SetBestProScore(v); },
         [&] { return gs.GetBestProScore(); }},
        {"Top Timer Mode", [&](int v) { gs.SetBestTimerScore(v); },
         [&] { return gs.GetBestTimerScore(); }},
    };
    for (const Mode& m : modes) {
        m.set(40);
        // Setting 40 can send achievements as well as the score. Clearing here leaves only what
        // the second, lower score sends.
        fake->calls.clear();
        m.set(5);  // lower than the stored best: still stored
        // Gives a cloud save time to appear. The exact list of calls below would then show an
        // "open" or a "commit" beside the score.
        Settle();
        EXPECT_EQ(m.get(), 5) << m.board;
        EXPECT_EQ(fake->calls, Strings{"score " + std::string(m.board) + " 5"});
    }
    const SavedData d = StoredRecord();
    // Each of the four modes ends at 5. Reading the sum from the stored record shows that every
    // setter wrote its own field.
    EXPECT_EQ(d.BestClassicScore + d.BestFlipScore + d.BestProScore + d.BestTimerScore, 20);
}

// The extra instance takes its whole object with it and leaves the first one registered. The
// counts of one boot and one "init" show that it neither loaded nor signed in before it went.
TEST_F(GameServicesTest, ASecondInstanceRemovesItselfAndDoesNothing) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    GameObject& second = tw.world().CreateObject("GameServices (scene copy)");
    second.AddComponent<GameServices>();
    Settle();
    EXPECT_EQ(GameServices::Instance(), services);
    EXPECT_EQ(tw.world().Find("GameServices (scene copy)"), nullptr);
    EXPECT_EQ(boots, 1);
    EXPECT_EQ(fake->Count("init"), 1);
}

// ---------------------------------------------------------------- achievements and leaderboards

TEST_F(GameServicesTest, ThresholdChecksCascadeFromTheLowestRow) {
    MakeEnvironment();
    GameServices& gs = AddServices();
    struct Case {
        const char* what;
        std::function<void()> check;
        Strings sent;
    };
    // Neighbouring values pin a threshold from both sides: 79999 coins send three achievements and
    // 80000 the fourth, 20 skins send two and 21 the third. Scores, coins and skins send every row
    // they have reached, lowest first. Modes do not add up that way: mode 2 sends only its own
    // achievement.
    const Case cases[] = {
        {"combo 2", [&] { gs.UnlockComboAchievements(2); }, {}},
        {"combo 3", [&] { gs.UnlockComboAchievements(3); }, {"Feels So Good"}},
        {"combo 8", [&] { gs.UnlockComboAchievements(8); }, {"Feels So Good", "Eagle Eye"}},
        {"combo 9",
         [&] { gs.UnlockComboAchievements(9); },
         {"Feels So Good", "Eagle Eye", "Combo Master"}},
        {"classic 34", [&] { gs.UnlockClassicAchievements(34); }, {}},
        {"classic 85",
         [&] { gs.UnlockClassicAchievements(85); },
         {"Classic Master I", "Classic Master II", "Classic Master III"}},
        {"flip 60",
         [&] { gs.UnlockFlipAchievements(60); },
         {"Flip Master I", "Flip Master II", "Flip Master III", "Flip Master IV"}},
        {"pro 26",
         [&] { gs.UnlockProAchievements(26); },
         {"Pro Player I", "Pro Player II", "Pro Player III"}},
        {"timer 120",
         [&] { gs.UnlockTimerAchievements(120); },
         {"Timer Master I", "Timer Master II", "Timer Master III", "Timer Master IV"}},
        {"coins 79999",
         [&] { gs.UnlockCoinsAchievements(79999); },
         {"Coin Talks", "Get Rich", "Rich is New Superpower"}},
        {"coins 80000",
         [&] { gs.UnlockCoinsAchievements(80000); },
         {"Coin Talks", "Get Rich", "Rich is New Superpower", "Money Rules The World"}},
        {"coins -5", [&] { gs.UnlockCoinsAchievements(-5); }, {}},
        {"skins 20", [&] { gs.UnlockSkinsAchievements(20); }, {"Eye Candy", "Art Lover"}},
        {"skins 21",
         [&] { gs.UnlockSkinsAchievements(21); },
         {"Eye Candy", "Art Lover", "Wonder World"}},
        {"mode 0", [&] { gs.UnlockModeAchievements(0); }, {}},
        {"mode 1", [&] { gs.UnlockModeAchievements(1); }, {"Perfectionist"}},
        {"mode 2", [&] { gs.UnlockModeAchievements(2); }, {"Time Is Coin"}},
        {"mode 3", [&] { gs.UnlockModeAchievements(3); }, {"More Experience"}},
        {"mode 4", [&] { gs.UnlockModeAchievements(4); }, {}},
        {"rate", [&] { gs.UnlockRateAchievement(); }, {"Thanks For Playing"}},
    };
    for (const Case& c : cases) {
        fake->unlocks.clear();
        c.check();
        // The fake notes an unlock as soon as it is asked for, so no frames need to run before
        // this check.
        EXPECT_EQ(fake->unlocks, c.sent) << c.what;
    }
    // No memory of earlier unlocks: a repeat sends the same again, signed in or not.
    fake->unlocks.clear();
    gs.UnlockComboAchievements(7);
    gs.UnlockComboAchievements(7);
    EXPECT_EQ(fake->unlocks, (Strings{"Feels So Good", "Eagle Eye", "Feels So Good", "Eagle Eye"}));
}

// The screens announce an achievement once: when the platform confirms an unlock it did not
// hold, never for a repeat, an old one or one refused while signed out.
TEST_F(GameServicesTest, OnlyAConfirmedFirstUnlockIsNews) {
    FakeGameServices& platform = MakeEnvironment();
    GameServices& gs = AddServices();
    gs.UnlockComboAchievements(3);
    // The refusal is itself a completion and arrives a frame later. Checking sooner would pass
    // whether or not a refusal made news.
    Settle(2);
    EXPECT_EQ(gs.NextAchievementNews(), std::nullopt) << "refused: nobody is signed in";

    platform.SignInAtOnce();
    // The platform already holds this one, so its confirmation below must not count as new.
    platform.held.push_back({"Feels So Good", true});
    gs.UnlockComboAchievements(9);
    // The second call goes out before the first is confirmed, so the same unlocks are confirmed
    // twice. Each may still be announced only once.
    gs.UnlockComboAchievements(9);
    EXPECT_EQ(gs.NextAchievementNews(), std::nullopt) << "news once the platform confirms";
    Settle(2);
    Strings news;
    // Asking for the next news does not remove it. Without the drop at the end of the body this
    // loop would not finish.
    while (const std::optional<std::string> next = gs.NextAchievementNews()) {
        news.push_back(*next);
        EXPECT_EQ(gs.NextAchievementNews(), next) << "first until shown";
        gs.DropAchievementNews(*next);
    }
    EXPECT_EQ(news, (Strings{"Eagle Eye", "Combo Master"}));
    gs.UnlockComboAchievements(9);
    Settle(2);
    EXPECT_EQ(gs.NextAchievementNews(), std::nullopt) << "announced already";
}

// What counts toward each goal, from the progress record.
TEST_F(GameServicesTest, GoalProgressComesFromTheRecord) {
    MakeEnvironment();
    Boot();
    services->SetBestFlipScore(17);
    services->SaveUserCoins(1200);
    services->AddOwnedSkin("4", 200);
    EXPECT_EQ(services->GoalProgress(AchievementGoal::FlipBest), 17);
    EXPECT_EQ(services->GoalProgress(AchievementGoal::ClassicBest), 0);
    // 1200 less the 200 paid for the skin: the goal follows the present balance, not the coins
    // ever earned.
    EXPECT_EQ(services->GoalProgress(AchievementGoal::Coins), 1000);
    EXPECT_EQ(services->GoalProgress(AchievementGoal::Skins), 2) << "the default skin counts";
    // Combo and mode goals have no count to show, which is an empty answer and not a zero.
    // ClassicBest above does give 0, for a best that has not been set yet.
    EXPECT_EQ(services->GoalProgress(AchievementGoal::Combo), std::nullopt);
    EXPECT_EQ(services->GoalProgress(AchievementGoal::Mode), std::nullopt);
}

TEST_F(GameServicesTest, AchievementsGoOutUnderTheirConfiguredPlatformIds) {
    // Only two names are given platform ids. "Classic Master I" has no entry and goes out under
    // its own name, so an unconfigured achievement still reaches the platform. A score of 50
    // passes the first two rows and not the third.
    MakeEnvironment({{"PlatformIds.Classic Master II", "ach_classic_2"},
                     {"PlatformIds.Top Classic Mode", "board_classic"}})
        .SignInAtOnce();
    AddServices().SetBestClassicScore(50);
    EXPECT_EQ(fake->calls, (Strings{"score board_classic 50", "unlock Classic Master I",
                                    "unlock ach_classic_2"}));
}

TEST_F(GameServicesTest, ProgressChangesFeedTheChecksWithTheNewValues) {
    MakeEnvironment().SignInAtOnce();
    Boot();
    // Drops the calls made while booting, so the exact list below holds only what the new best
    // score causes.
    fake->calls.clear();
    services->SetBestClassicScore(85);
    EXPECT_EQ(fake->calls, (Strings{"score Top Classic Mode 85", "unlock Classic Master I",
                                    "unlock Classic Master II", "unlock Classic Master III"}));

    fake->unlocks.clear();
    services->SaveUserCoins(79999);
    EXPECT_EQ(fake->unlocks, (Strings{"Coin Talks", "Get Rich", "Rich is New Superpower"}));

    // The fourth bought skin makes five entries with the default one.
    fake->unlocks.clear();
    for (const char* skin : {"1", "2", "3"}) {
        services->AddOwnedSkin(skin, 1);
    }
    // The record now has four skins, one short of the first skin achievement. The empty list also
    // shows that paying does not run the coin check: the balance of almost 80000 would have sent
    // its three achievements again.
    EXPECT_TRUE(fake->unlocks.empty());
    services->AddOwnedSkin("4", 1);
    EXPECT_EQ(fake->unlocks, Strings{"Eye Candy"});

    fake->unlocks.clear();
    services->UnlockMode(2, 1);
    // Mode 0 has no achievement, so the list keeps the single entry from mode 2.
    services->UnlockMode(0, 1);
    EXPECT_EQ(fake->unlocks, Strings{"Time Is Coin"});
}

TEST_F(GameServicesTest, LeaderboardsAndScreensNeedASignedInPlayer) {
    struct Case {
        const char* what;
        bool signedIn;
        std::function<void(GameServices&)> call;
        Strings reached;
    };
    // Signed out, asking for a board or the achievements starts a sign-in and does not pass the
    // request on, while posting a score does nothing at all. A mode number outside the boards is
    // dropped even when signed in.
    const Case cases[] = {
        {"post to mode 4", true, [](GameServices& g) { g.PostToLeaderboard(12, 4); }, {}},
        {"post to mode -1", true, [](GameServices& g) { g.PostToLeaderboard(12, -1); }, {}},
        {"post to Pro",
         true,
         [](GameServices& g) { g.PostToLeaderboard(12, 2); },
         {"score Top Pro Mode 12"}},
        {"post signed out", false, [](GameServices& g) { g.PostToLeaderboard(12, 2); }, {}},
        {"board 7", true, [](GameServices& g) { g.ShowLeaderboard(7); }, {}},
        {"board 1", true, [](GameServices& g) { g.ShowLeaderboard(1); }, {"board Top Flip Mode"}},
        {"board signed out", false, [](GameServices& g) { g.ShowLeaderboard(1); }, {"init"}},
        {"achievements", true, [](GameServices& g) { g.ShowAchievements(); }, {"achievements"}},
        {"achievements signed out", false, [](GameServices& g) { g.ShowAchievements(); }, {"init"}},
    };
    MakeEnvironment();
    GameServices& gs = AddServices();  // not started: no boot traffic
    for (const Case& c : cases) {
        // Cases share one platform, so each starts signed out whatever the last one did. A sign-in
        // begun by an earlier case cannot complete in between, as no frames run in this loop.
        fake->SignOut();
        if (c.signedIn) {
            fake->SignInAtOnce();
        }
        fake->calls.clear();
        c.call(gs);
        EXPECT_EQ(fake->calls, c.reached) << c.what;
    }
}

// ---------------------------------------------------------------- boot and the cloud copy

enum class Ends { Fresh, Local, Cloud };

// One way a boot can go: what the platform answers, what is stored on each side, and whose record
// must be in the local store at the end.
struct BootCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool signIn;
    bool local;
    // With none the fake has no saved game at all, which differs from a saved game that holds zero
    // bytes.
    std::optional<std::string> cloud;
    std::string openError;
    std::string readError;
    // Fresh means a new record with no coins, Local the stored one untouched, Cloud the cloud text
    // taken over as it is.
    Ends ends;
};

class BootPaths : public ServicesFixture, public ::testing::WithParamInterface<BootCase> {};

// The local side of the boot cases. The cloud records below differ from it in coins as well as in
// stamp, so the stored text shows which side won.
const SavedData LOCAL = SampleRecord("202401010000000000", 100, "Player");
const std::string CLOUD_NEWER =
    SampleRecord("202402020000000000", 900, "Ada on her laptop").ToJson();
// One ten-thousandth of a second before the local stamp, across the change of year: the smallest
// step by which a copy can be older.
const std::string CLOUD_OLDER = SampleRecord("202312312359599999", 5, "Ada").ToJson();
// The same stamp but 1 coin against 100, so that a tie is seen to keep the local record.
const std::string CLOUD_EQUAL = SampleRecord("202401010000000000", 1, "Ada").ToJson();
// Both would read as far newer numbers than the local stamp if they were taken as numbers.
const std::string CLOUD_LONG_STAMP = SampleRecord("2024020200000000000", 7, "Ada").ToJson();
// This stamp has the right eighteen characters, sixteen digits and "e9", so checking the length
// alone would let it through. Each character has to be a digit.
const std::string CLOUD_EXPONENT_STAMP = SampleRecord("2024020200000000e9", 7, "Ada").ToJson();

TEST_P(BootPaths, EndWithOneRecordAndOneBootEvent) {
    const BootCase& c = GetParam();
    FakeGameServices& f = MakeEnvironment();
    f.signInSucceeds = c.signIn;
    if (c.cloud) {
        f.cloud = Bytes(*c.cloud);
    }
    f.openError = c.openError;
    f.readError = c.readError;
    if (c.local) {
        StoreRecord(LOCAL);
    }
    Boot();
    // Runs well past the end of the boot, so that a second boot event or a late overwrite would be
    // caught by the checks below.
    Settle(30);

    EXPECT_EQ(boots, 1);
    switch (c.ends) {
        case Ends::Local:
            // The full text is compared, so keeping the local record must not even renew its
            // stamp.
            EXPECT_EQ(StoredText(), LOCAL.ToJson());
            break;
        case Ends::Cloud:
            EXPECT_EQ(StoredText(), *c.cloud);  // unchanged, the cloud's UserId included
            break;
        case Ends::Fresh: {
            const SavedData d = StoredRecord();
            // The test does not move its clock after the boot, so the stamp of the new record can
            // be compared exactly.
            EXPECT_EQ(d.TimeStamp, GameServices::GetCurrentTimeStamp());
            EXPECT_EQ(d.UserId, "Player");
            EXPECT_EQ(d.UserCoins, 0);
            EXPECT_EQ(d.SkinsOwned, "0");
            break;
        }
    }
}

// The newer cloud copy also appears in the cases where sign-in, opening or reading fails: a result
// other than Cloud there comes from the failure and not from the age of the copy. The unreadable
// copies and the malformed stamps must lose to the local record in the same way, and each case
// still has to end with a single boot event.
INSTANTIATE_TEST_SUITE_P(
    Boot, BootPaths,
    ::testing::Values(
        BootCase{"FreshOffline", false, false, CLOUD_NEWER, "", "", Ends::Fresh},
        BootCase{"FreshWithCloudCopy", true, false, CLOUD_NEWER, "", "", Ends::Cloud},
        BootCase{"FreshEmptySavedGame", true, false, "", "", "", Ends::Fresh},
        BootCase{"LocalNewer", true, true, CLOUD_OLDER, "", "", Ends::Local},
        BootCase{"LocalEqual", true, true, CLOUD_EQUAL, "", "", Ends::Local},
        BootCase{"CloudNewer", true, true, CLOUD_NEWER, "", "", Ends::Cloud},
        BootCase{"LocalEmptySavedGame", true, true, "", "", "", Ends::Local},
        BootCase{"SignInFails", false, true, CLOUD_NEWER, "", "", Ends::Local},
        BootCase{"OpenFails", true, true, CLOUD_NEWER, "quota", "", Ends::Local},
        BootCase{"ReadFails", true, false, CLOUD_NEWER, "", "network", Ends::Fresh},
        BootCase{"CloudBadJson", true, true, R"({"TimeStamp":)", "", "", Ends::Local},
        BootCase{"FreshCloudBadJson", true, false, "not json", "", "", Ends::Fresh},
        BootCase{"CloudNotAnObject", true, true, "[1,2]", "", "", Ends::Local},
        BootCase{"CloudWrongFieldKind", true, true,
                 R"({"TimeStamp":"202402020000000000","UserCoins":"lots"})", "", "", Ends::Local},
        BootCase{"CloudNineteenDigitStamp", true, true, CLOUD_LONG_STAMP, "", "", Ends::Local},
        BootCase{"CloudStampWithExponent", true, true, CLOUD_EXPONENT_STAMP, "", "", Ends::Local}),
    [](const ::testing::TestParamInfo<BootCase>& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, FreshInstallWithAnEmptySavedGameWritesItsFirstRecordAtOnce) {
    FakeGameServices& f = MakeEnvironment();
    f.cloud = std::vector<std::uint8_t>{};
    Boot();
    // No change was made by the test, so this commit comes from the boot itself.
    ASSERT_EQ(f.commits.size(), 1u);
    std::optional<SavedData> sent = SavedData::FromJson(f.commits[0]);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->UserId, "Ada");  // the cloud copy names the player...
    SavedData local = StoredRecord();
    EXPECT_EQ(local.UserId, "Player");  // ...the local record does not
    // The player's name is the one permitted difference. With it made equal, the two texts must
    // match in every other field.
    local.UserId = "Ada";
    EXPECT_EQ(sent->ToJson(), local.ToJson());
}

TEST_F(GameServicesTest, KeptLocalRecordOverwritesTheOlderCloudCopyWithTheNextChange) {
    FakeGameServices& f = MakeEnvironment();
    f.cloud = Bytes(CLOUD_OLDER);
    StoreRecord(LOCAL);
    Boot();
    // Keeping the local record writes nothing to the cloud by itself, so the older copy stays
    // there until the player's progress changes.
    EXPECT_TRUE(f.commits.empty());

    now += 1min;
    services->SaveUserCoins(321);
    Settle();
    ASSERT_EQ(f.commits.size(), 1u);
    // Built from the stored record by hand: only the stamp and the coins may differ, so a change
    // that lost another field would fail here.
    SavedData expected = LOCAL;
    expected.TimeStamp = GameServices::GetCurrentTimeStamp();
    expected.UserCoins = 321;
    EXPECT_EQ(StoredText(), expected.ToJson());
    expected.UserId = "Ada";
    EXPECT_EQ(f.commits[0], expected.ToJson());
}

TEST_F(GameServicesTest, CoinSkinAndModeChangesEachWriteTheWholeRecordToTheCloud) {
    FakeGameServices& f = MakeEnvironment();
    f.SignInAtOnce();
    Boot();
    const std::function<void()> changes[] = {
        [&] { services->SaveUserCoins(90); },
        [&] { services->AddOwnedSkin("6", 20); },
        [&] { services->UnlockMode(3, 20); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Booting can commit a first record of its own, so commits are counted from here for each
        // change.
        const std::size_t before = f.commits.size();
        now += 1s;
        changes[i]();
        Settle();
        // One change gives exactly one commit. Its body is the whole record and not just the
        // changed field, since a commit replaces everything the cloud holds.
        ASSERT_EQ(f.commits.size(), before + 1) << i;
        SavedData expected = StoredRecord();
        expected.UserId = "Ada";
        EXPECT_EQ(f.commits.back(), expected.ToJson()) << i;
    }
}

TEST_F(GameServicesTest, SaveBeforeAnyOpenOpensTheSavedGameThenWrites) {
    FakeGameServices& f = MakeEnvironment();
    f.SignInAtOnce();
    f.openError = "busy";  // boot cannot open, so no saved game is held afterwards
    Boot();
    // 0 means that no saved game is held. Without this the save below would not have to open one
    // first.
    ASSERT_EQ(services->MySavedGame, 0u);
    f.openError.clear();
    f.calls.clear();

    services->SaveUserCoins(7);
    // Checked before any frame has run: the answer to the open has not arrived, so there is no
    // handle to commit with yet.
    EXPECT_EQ(f.calls, Strings{"open stackgame02"});  // the write waits for the open
    Settle();
    // There is no "read" between the two. An open made for a save goes straight on to the write
    // and does not merge the cloud copy first.
    EXPECT_EQ(f.calls, (Strings{"open stackgame02", "commit"}));
    EXPECT_NE(services->MySavedGame, 0u);
    ASSERT_EQ(f.commits.size(), 1u);
    EXPECT_EQ(SavedData::FromJson(f.commits[0])->UserCoins, 7);
}

TEST_F(GameServicesTest, FailedCloudWritesAreDroppedAndTheNextChangeTriesAgain) {
    FakeGameServices& f = MakeEnvironment();
    f.cloud = Bytes(CLOUD_OLDER);
    StoreRecord(LOCAL);
    Boot();
    f.writeError = "disk full";
    // The commit fails in the fake, which then keeps neither the bytes nor a note in `commits`.
    // The local record has the change all the same.
    services->SaveUserCoins(1);
    Settle();
    EXPECT_TRUE(Log::Contains("Writing saved game data failed with error: disk full"));
    EXPECT_TRUE(f.commits.empty());

    f.writeError.clear();
    services->SaveUserCoins(2);
    Settle();
    // Just one commit, with 2 coins: the write that failed is not repeated, and nothing is lost by
    // that because each write carries the whole record.
    ASSERT_EQ(f.commits.size(), 1u);
    EXPECT_EQ(SavedData::FromJson(f.commits[0])->UserCoins, 2);
    EXPECT_EQ(boots, 1);
}

TEST_F(GameServicesTest, CoinChangeWhileSignedOutTouchesOnlyTheLocalRecord) {
    FakeGameServices& f = MakeEnvironment();
    f.signInSucceeds = false;
    Boot();
    f.calls.clear();
    services->SaveUserCoins(40);
    services->AddOwnedSkin("2", 10);
    services->UnlockMode(1, 10);
    Settle();
    // Achievements are sent even without a player signed in, while the cloud save is not
    // attempted: there is no "open" here. The other two changes reach no achievement.
    EXPECT_EQ(f.calls, Strings{"unlock Perfectionist"});
    EXPECT_FALSE(f.cloud.has_value());
    // 40 less two prices of 10.
    EXPECT_EQ(services->GetUserCoins(), 20);
}

TEST_F(GameServicesTest, ALaterSignInMergesAgainAndTheNewerLocalRecordWins) {
    FakeGameServices& f = MakeEnvironment();
    f.signInSucceeds = false;
    f.cloud = Bytes(CLOUD_NEWER);  // saved in February, before this fresh install
    Boot();
    // Kept to show that the later merge leaves this record exactly as it was. Its stamp is from
    // March, later than the copy from February.
    const std::string fresh = StoredText().value_or("");

    f.signInSucceeds = true;
    services->ShowAchievements();  // a tap while signed out starts sign-in
    Settle();
    // The first "init" is from the boot and the second from the tap. Only after a sign-in that
    // succeeds is the saved game opened and read.
    EXPECT_EQ(f.calls, (Strings{"init", "init", "open stackgame02", "read"}));
    // Each load raises the boot event, so listeners have to cope with hearing it again in one
    // session.
    EXPECT_EQ(boots, 2);
    EXPECT_EQ(StoredText(), fresh);

    services->SaveUserCoins(3);
    Settle();
    ASSERT_EQ(f.commits.size(), 1u);
    EXPECT_EQ(SavedData::FromJson(f.commits[0])->TimeStamp, StoredRecord().TimeStamp);
}

// ---------------------------------------------------------------- damaged local records

TEST_F(GameServicesTest, DamagedRecordAtBootIsKeptAsideBeforeAFreshOne) {
    // Offline, so there is no cloud copy to fall back on and the service has to begin a new
    // record.
    MakeEnvironment().signInSucceeds = false;
    const std::string damaged = R"({"TimeStamp":"2024010100000000","UserCoins":)";
    ASSERT_TRUE(Saves().SaveText(GameServices::SAVE_KEY, damaged));
    Boot();
    EXPECT_EQ(boots, 1);
    // The damaged text is copied exactly as it was, not repaired or cut.
    EXPECT_EQ(Saves().LoadText(GameServices::DamagedCopyKey()), damaged);
    EXPECT_EQ(StoredRecord().TimeStamp, GameServices::GetCurrentTimeStamp());
    // The log names the key of the copy, so that it can be found again.
    EXPECT_TRUE(Log::Contains(GameServices::DamagedCopyKey()));
}

TEST_F(GameServicesTest, DamagedRecordIsNeverWrittenOverByAChange) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    // The clock stands still during this test, so both damaged texts aim for this same key. The
    // second must take another, the key with "-2" added, instead of replacing the first.
    const std::string key = GameServices::DamagedCopyKey();
    ASSERT_TRUE(Saves().SaveText(GameServices::SAVE_KEY, "first damage"));
    // A change also reads the stored record first. Finding it unreadable, the service has to move
    // the text away before it writes.
    services->SaveUserCoins(9);
    ASSERT_TRUE(Saves().SaveText(GameServices::SAVE_KEY, "second damage"));
    services->SaveUserCoins(10);  // at the same instant: the earlier copy stays too

    EXPECT_EQ(Saves().LoadText(key), "first damage");
    EXPECT_EQ(Saves().LoadText(key + "-2"), "second damage");
    EXPECT_EQ(services->GetUserCoins(), 10);
}

TEST_F(GameServicesTest, DamagedRecordGivesWayToTheCloudCopyButIsKept) {
    FakeGameServices& f = MakeEnvironment();
    f.cloud = Bytes(CLOUD_OLDER);
    // Valid JSON but not an object, so it holds no stamp to compare. The cloud copy wins although
    // it is an old one.
    ASSERT_TRUE(Saves().SaveText(GameServices::SAVE_KEY, "[]"));
    Boot();
    EXPECT_EQ(boots, 1);
    EXPECT_EQ(StoredText(), CLOUD_OLDER);
    EXPECT_EQ(Saves().LoadText(GameServices::DamagedCopyKey()), "[]");
}

// ---------------------------------------------------------------- two computers, one cloud folder

// One launch of the game on one computer with the local platform: boot, play, quit.
void Launch(const std::filesystem::path& dataDir, const std::filesystem::path& cloudDir,
            const std::string& player, const std::function<void(GameServices&)>& play) {
    // Declared before the world though created after it. Locals are destroyed in reverse, so the
    // world and the service in it go first, while the environment is still there.
    std::unique_ptr<GameEnvironment> env;
    TestWorld tw;
    env = GameEnvironment::Create(
        {dataDir, {{"CloudDir", cloudDir.string()}, {"PlayerName", player}}, true});
    int boots = 0;
    // Subscribed before the service exists, so that its first boot event cannot be missed.
    Subscription s = GameServices::OnBootDataLoaded.Subscribe([&] { ++boots; });
    GameServices& gs = tw.world().CreateObject("GameServices").AddComponent<GameServices>();
    // The local platform works on real files, so the wait is limited by time and not by a number
    // of frames. A failed assertion leaves only this function: the calling test goes on with its
    // next launch.
    ASSERT_TRUE(tw.StepUntilFor([&] { return boots > 0; }, 10s)) << player << " never booted";
    tw.Step(5);
    play(gs);
    tw.Step(5);
    // As the game does before it ends: the cloud writes under way land.
    EXPECT_TRUE(env->FinishPendingWork()) << player;
    // Checked at the end, so a second load while playing would be noticed too.
    EXPECT_EQ(boots, 1) << player;
}

TEST(ProgressAcrossComputers, APurchaseTravelsThroughTheSharedCloudFolder) {
    const TempDir cloud("highrise-cloud"), laptop("highrise-laptop"), desktop("highrise-desktop");
    Application::TimePoint now = LocalTime(2024, 6, 1, 12, 0, 0);
    // The clock reads the local `now` by reference, which is how the additions below move it. It
    // must be reset before the test returns, or it would refer to a variable that is gone.
    Application::SetClock([&] { return now; });

    Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        gs.SaveUserCoins(500);
        gs.AddOwnedSkin("3", 200);
    });
    // Makes the desktop's changes later than the laptop's, so that its copy is the newer one in
    // the third launch.
    now += 10min;
    Launch(desktop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        EXPECT_TRUE(gs.GetSkinsOwnedStatus("3"));  // fresh install, restored from the cloud
        EXPECT_EQ(gs.GetUserCoins(), 300);
        gs.AddOwnedSkin("8", 100);
        gs.SetBestProScore(12);  // reaches the cloud with the next change
        // The price is 0, so the coins stay at 300 - 100 = 200. The call is needed all the same:
        // setting a best score saves only locally, and this change carries it to the cloud.
        gs.UnlockMode(2, 0);
    });
    now += 10min;
    Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        // The laptop's own record is older than the desktop's copy, which replaces it.
        EXPECT_TRUE(gs.GetSkinsOwnedStatus("8"));
        EXPECT_EQ(gs.GetUserCoins(), 200);
        EXPECT_EQ(gs.GetBestProScore(), 12);
        EXPECT_EQ(gs.GetActiveModes(), (Strings{"0", "2"}));
    });
    Application::SetClock({});
}

// ---------------------------------------------------------------- merging without loss

// A version of the cloud copy as another computer's local platform writes it.
void WriteVersion(const std::filesystem::path& cloudDir, const std::string& device,
                  Application::TimePoint savedAt, const std::string& body) {
    // One folder per saved game, with one file per computer in it named after that computer's id.
    const std::filesystem::path dir = cloudDir / GameServices::CLOUD_SAVE_NAME;
    std::filesystem::create_directories(dir);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(savedAt.time_since_epoch()).count();
    // The file is one line of JSON followed by the body, whose length in bytes is `size`. Binary
    // mode keeps the line end a single byte on Windows too. The stream is a temporary, so the file
    // is complete and closed when the statement ends.
    std::ofstream(dir / (device + ".hrsave"), std::ios::binary)
        << R"({"format":1,"description":"Highrise progress","playedMs":0,"savedAt":)" << ms
        << R"(,"size":)" << body.size() << "}\n"
        << body;
}

TEST(ProgressAcrossComputers, AFreshInstallThatStartedBeforeTheSyncDoesNotWipeProgress) {
    // The desktop gets a cloud folder of its own at first, which is how a sync that has not run
    // yet looks to it.
    const TempDir cloud("highrise-cloud"), laptop("highrise-laptop"), desktop("highrise-desktop"),
        desktopCloud("highrise-desktop-cloud");
    Application::TimePoint now = LocalTime(2024, 6, 1, 12, 0, 0);
    Application::SetClock([&] { return now; });
    Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        gs.SaveUserCoins(7);
        gs.AddOwnedSkin("3", 0);
        gs.SetBestClassicScore(40);
    });
    // The desktop starts before the sync has brought the laptop's copy: a fresh record, which
    // the sync then delivers to the laptop as the newest version.
    now += 5min;
    // Nothing is played: booting alone is enough to put a fresh record in the cloud folder.
    Launch(desktop.path(), desktopCloud.path(), "Ada", [](GameServices&) {});
    // The copy does what a sync program would do. Each computer writes its own file, so the
    // desktop's arrives beside the laptop's and does not replace it.
    std::filesystem::copy(desktopCloud.path() / GameServices::CLOUD_SAVE_NAME,
                          cloud.path() / GameServices::CLOUD_SAVE_NAME,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    now += 5min;
    Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        // The desktop's record is five minutes newer but empty. Going by age alone would bring the
        // coins down from 7 to 0.
        EXPECT_EQ(gs.GetUserCoins(), 7);
        EXPECT_TRUE(gs.GetSkinsOwnedStatus("3"));
        EXPECT_EQ(gs.GetBestClassicScore(), 40);
        EXPECT_TRUE(gs.TakeNotices().empty());
        // Gives the laptop the most recent change, so that the desktop finds 8 coins in its next
        // launch and not the 7 from before.
        gs.SaveUserCoins(8);
    });
    // The desktop then takes the laptop's progress over its own empty record.
    now += 5min;
    Launch(desktop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        EXPECT_EQ(gs.GetUserCoins(), 8);
        EXPECT_EQ(gs.GetBestClassicScore(), 40);
    });
    Application::SetClock({});
}

// In the TZ form used here the sign is reversed: "AEST-10" is ten hours ahead of UTC. If the first
// launch is at 12:00 UTC, the laptop stamps 22:00, while the desktop's change an hour later is
// stamped 13:00. Comparing those texts would bring back the 10 coins, so the real instants have to
// decide.
TEST(ProgressAcrossComputers, TheNewerChangeWinsWhateverZoneEachComputerIsIn) {
    const TempDir cloud("highrise-cloud"), laptop("highrise-laptop"), desktop("highrise-desktop");
    Application::TimePoint now = LocalTime(2024, 6, 1, 12, 0, 0);
    Application::SetClock([&] { return now; });
    {
        // The block limits the zone to this launch. It has to end before the next computer's zone
        // is set.
        ZoneScope ahead("AEST-10");  // its clock texts read ten hours later than the desktop's
        Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) { gs.SaveUserCoins(10); });
    }
    now += 1h;
    {
        ZoneScope utc("UTC0");
        Launch(desktop.path(), cloud.path(), "Ada", [](GameServices& gs) {
            EXPECT_EQ(gs.GetUserCoins(), 10);
            gs.SaveUserCoins(17);
        });
    }
    now += 1h;
    {
        ZoneScope ahead("AEST-10");
        Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) {
            // The laptop's own record with 10 coins reads 22:00 and the desktop's copy 13:00, yet
            // the copy is the later change and must win.
            EXPECT_EQ(gs.GetUserCoins(), 17);
            gs.SaveUserCoins(18);
        });
    }
    now += 1h;
    ZoneScope utc("UTC0");
    Launch(desktop.path(), cloud.path(), "Ada",
           [](GameServices& gs) { EXPECT_EQ(gs.GetUserCoins(), 18); });
    Application::SetClock({});
}

TEST(ProgressAcrossComputers, ACopyStampedFarInTheFutureIsNotTakenAsNewer) {
    const TempDir cloud("highrise-cloud"), laptop("highrise-laptop");
    Application::TimePoint now = LocalTime(2024, 6, 1, 12, 0, 0);
    Application::SetClock([&] { return now; });
    Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) { gs.SaveUserCoins(9); });
    // Removes the laptop's own file, so that the copy from 2099 is the only one in the cloud
    // folder.
    std::filesystem::remove_all(cloud.path() / GameServices::CLOUD_SAVE_NAME);
    // The file's header and the record inside agree on the year 2099, so the date has to be turned
    // down for its distance from the present clock and not for a contradiction.
    WriteVersion(cloud.path(), "0123456789abcdef", LocalTime(2099, 1, 1, 0, 0, 0),
                 SampleRecord("209901010000000000", 1, "Mallory").ToJson());
    now += 1min;
    Launch(laptop.path(), cloud.path(), "Ada", [](GameServices& gs) {
        EXPECT_EQ(gs.GetUserCoins(), 9);
        gs.SaveUserCoins(10);
    });
    // A copy from within a day ahead is a clock a little off, and still counts.
    std::filesystem::remove_all(cloud.path() / GameServices::CLOUD_SAVE_NAME);
    // The clock stands at 12:01 on 1 June, so 20 hours on is 08:01 on 2 June, which the record's
    // own stamp says too. That is under a day ahead and is taken as newer than the local 10 coins.
    WriteVersion(cloud.path(), "0123456789abcdef", now + 20h,
                 SampleRecord("202406020801000000", 30, "Ada").ToJson());
    Launch(laptop.path(), cloud.path(), "Ada",
           [](GameServices& gs) { EXPECT_EQ(gs.GetUserCoins(), 30); });
    Application::SetClock({});
}

// A local record that the newer cloud copy is going to replace, and whether it held something the
// copy lacks.
struct ReplaceCase {
    const char* name;
    SavedData local;
    // When true, the old record must be found under ReplacedCopyKey and the player gets one
    // notice. When false, neither happens.
    bool kept;
};

class ReplacedRecords : public ServicesFixture,
                        public ::testing::WithParamInterface<ReplaceCase> {};

// Starts from the same sample as the cloud copy, with the same 5 coins and an earlier stamp. The
// copy therefore wins each time, and the progress differs only in the field a case changes.
SavedData LocalWith(const std::function<void(SavedData&)>& change) {
    SavedData d = SampleRecord("202401010000000000", 5, "Player");
    change(d);
    return d;
}

TEST_P(ReplacedRecords, AreKeptWhenTheyHeldMoreAndThePlayerIsToldOnce) {
    const ReplaceCase& c = GetParam();
    // Newer, with 5 coins, a Classic best of 44, the skins 0|7 and the modes 0|2.
    const std::string cloudCopy = SampleRecord("202402020000000000", 5, "Ada").ToJson();
    FakeGameServices& f = MakeEnvironment();
    f.cloud = Bytes(cloudCopy);
    StoreRecord(c.local);
    GameServices& gs = Boot();
    // The copy is stored in every case, exactly as it came. Values are not mixed: whatever more
    // the local record held survives only in the kept copy.
    EXPECT_EQ(StoredText(), cloudCopy);
    EXPECT_EQ(Saves().LoadText(GameServices::ReplacedCopyKey()),
              c.kept ? std::optional<std::string>(c.local.ToJson()) : std::nullopt);
    EXPECT_EQ(gs.TakeNotices().size(), c.kept ? 1u : 0u);
    EXPECT_TRUE(gs.TakeNotices().empty()) << "told once";
}

// Lists are compared by entry and not by length: 0|9 has as many skins as the copy's 0|7, yet the
// record is kept for skin 9. Having fewer coins and nothing extra is no reason to keep it.
INSTANTIATE_TEST_SUITE_P(
    Merge, ReplacedRecords,
    ::testing::Values(
        ReplaceCase{"MoreCoins", LocalWith([](SavedData& d) { d.UserCoins = 900; }), true},
        ReplaceCase{"AHigherBest", LocalWith([](SavedData& d) { d.BestTimerScore = 3; }), true},
        ReplaceCase{"ASkinTheCopyLacks", LocalWith([](SavedData& d) { d.SkinsOwned = "0|9"; }),
                    true},
        ReplaceCase{"AModeTheCopyLacks", LocalWith([](SavedData& d) { d.ActiveGameModes = "0|1"; }),
                    true},
        ReplaceCase{"TheSameProgress", LocalWith([](SavedData&) {}), false},
        ReplaceCase{"LessOfEverything", LocalWith([](SavedData& d) { d.UserCoins = 1; }), false}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// When the platform says the cloud copy was saved, and whether that makes it win over a local
// change at 7:08:09.
struct InstantCase {
    const char* name;
    Application::TimePoint cloudSavedAt;
    bool cloudWins;
};

class CloudInstants : public ServicesFixture, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(CloudInstants, DecideOverTheTimeStampsTextAndAFarFutureOneDoesNot) {
    const InstantCase& c = GetParam();
    FakeGameServices& f = MakeEnvironment();
    // Booting offline first gives a local change at a known time. The cloud copy is put in place
    // only afterwards, so the first boot cannot take it.
    f.signInSucceeds = false;
    GameServices& gs = Boot();
    gs.SaveUserCoins(3);  // the local change, at the fixture's 7:08:09
    const std::string local = StoredText().value_or("");
    // The copy's own stamp reads older than the local one; its saved-game header says when.
    const std::string cloudCopy = SampleRecord("202401010000000000", 5, "Ada").ToJson();
    f.signInSucceeds = true;
    f.cloud = Bytes(cloudCopy);
    // The fake reports this time when the saved game is opened, apart from the stamp inside the
    // record.
    f.cloudSavedAt = c.cloudSavedAt;
    gs.ShowAchievements();  // signs in, and the boot load runs again
    Settle();
    EXPECT_EQ(boots, 2);
    // The record's own stamp is from January in all cases and would lose each time. A save time
    // one minute after the local change is what makes the copy win.
    EXPECT_EQ(StoredText(), c.cloudWins ? cloudCopy : local);
}

// The first two cases lie one minute on either side of the local change. The third is later as
// well but two days ahead of the clock, so it is not believed.
INSTANTIATE_TEST_SUITE_P(
    Merge, CloudInstants,
    ::testing::Values(InstantCase{"SavedAMinuteAfter", LocalTime(2024, 3, 5, 7, 9, 9), true},
                      InstantCase{"SavedAMinuteBefore", LocalTime(2024, 3, 5, 7, 7, 9), false},
                      InstantCase{"SavedTwoDaysAhead", LocalTime(2024, 3, 7, 7, 8, 9), false}),
    [](const ::testing::TestParamInfo<InstantCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- unreadable copies are kept

class UnreadableCloudCopies : public ServicesFixture,
                              public ::testing::WithParamInterface<std::string> {};

TEST_P(UnreadableCloudCopies, AreSetAsideAndTheNewRecordWrittenBeside) {
    const std::string& body = GetParam();
    FakeGameServices& f = MakeEnvironment();
    f.cloud = Bytes(body);
    GameServices& gs = Boot();
    // The body must arrive aside byte for byte, bytes that are not text included.
    EXPECT_EQ(f.keptAside, Strings{body});
    EXPECT_EQ(boots, 1);
    // The fresh record went to the cloud beside the kept copy, not over it.
    ASSERT_EQ(f.commits.size(), 1u);
    EXPECT_EQ(SavedData::FromJson(f.commits[0])->UserCoins, 0);
    const Strings notices = gs.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    // The notice has to say where the copy went, under the name the platform gave it.
    EXPECT_NE(notices[0].find("cloud/kept-1"), std::string::npos) << notices[0];
}

std::string UnreadableCaseName(const ::testing::TestParamInfo<std::string>& info) {
    // Looked up by position, so these names must stay in the order and number of the bodies listed
    // below. Without a name function a body would have to serve in the test's name.
    static const char* const NAMES[] = {"CutShort",   "NotText",      "NotUtf8",
                                        "TwoToThe40", "DeeplyNested", "ShortTimeStamp"};
    return NAMES[info.index];
}

// Each body is unreadable for its own reason: it breaks off, is not JSON, has bytes that are not
// UTF-8, holds 2^40 coins (1099511627776, too many for a 32-bit int), nests 10000 arrays, or has a
// stamp of eight digits where eighteen are needed. The last one is well-formed JSON, so parsing
// alone is not enough to accept a copy.
INSTANTIATE_TEST_SUITE_P(
    Boot, UnreadableCloudCopies,
    ::testing::Values(R"({"TimeStamp":"202401010000000000","UserCoins":)",
                      "\x1f\x8b garbled \x01\x02",
                      "{\"TimeStamp\":\"2024010100000000\xff\xfe\",\"UserCoins\":1}",
                      R"({"TimeStamp":"202401010000000000","UserCoins":1099511627776})",
                      "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}",
                      R"({"TimeStamp":"20240101","UserCoins":5})"),
    UnreadableCaseName);

TEST_F(GameServicesTest, ACopyThatCannotBeSetAsideIsNotWrittenOverAtBoot) {
    FakeGameServices& f = MakeEnvironment();
    f.cloud = Bytes("not json");
    // The copy stays where it is when it cannot be moved. A commit would then destroy it, so the
    // boot must not write to the cloud at all.
    f.setAsideError = "read-only folder";
    StoreRecord(LOCAL);
    Boot();
    EXPECT_EQ(boots, 1);
    EXPECT_EQ(StoredText(), LOCAL.ToJson());
    EXPECT_TRUE(f.commits.empty());
    // The platform's reason ends up in the log.
    EXPECT_TRUE(Log::Contains("read-only folder"));
}

// Each case is a cloud folder holding one file, as a player could find it on a fresh install.
TEST(ProgressAcrossComputers, EveryDamagedCopyInTheCloudFolderIsKept) {
    struct Case {
        const char* what;
        std::string content;
        // Decides the file's name. A file of this computer is the one its next save would replace.
        bool ours;  // written under this computer's own name
        // Whether the file gets a new name and the player a notice, or is left alone in silence.
        bool movedAside;
    };
    const std::string header = R"({"format":1,"savedAt":1717236000000,"size":)";
    // States the true length of the body, so these cases fail for what the body holds and not for
    // a wrong size.
    auto version = [&](const std::string& body) {
        return header + std::to_string(body.size()) + "}\n" + body;
    };
    // No UTF-8 character can begin with this byte.
    const std::string garbage(10 * 1024 * 1024, '\x9c');
    // The header with 99 announces 99 bytes and only the 2 of {} follow. From another computer
    // that can be a file the sync is still bringing, so it must stay in place to be completed.
    // Under this computer's own name nothing more will arrive, so the same bytes count as damaged
    // and are moved.
    const Case cases[] = {
        {"zero length", "", false, true},
        {"no header", "garbled bytes", false, true},
        {"a header that is not JSON", "{format:1}\n{}", false, true},
        {"garbled body", version("{\"TimeStamp\":"), false, true},
        {"not UTF-8", version("{\"UserCoins\":\"\xc3\x28\"}"), false, true},
        {"2^40 coins", version(R"({"TimeStamp":"202406010000000000","UserCoins":1099511627776})"),
         false, true},
        {"deeply nested", version(std::string(10000, '[') + std::string(10000, ']')), false, true},
        {"10 MB of garbage", version(garbage), false, true},
        {"17 MB of garbage", std::string(17 * 1024 * 1024, 'x'), false, true},
        {"shorter than its header says, still arriving", header + "99}\n{}", false, false},
        {"our own, cut short", header + "99}\n{}", true, true},
        {"our own, zero length", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir cloud("highrise-cloud"), computer("highrise-computer");
        const std::string device = c.ours ? "00000000000000aa" : "00000000000000bb";
        // An ofstream does not create folders, so the folder must be there before the id is
        // written.
        std::filesystem::create_directories(computer.path());
        // Gives the computer a known id before its first launch. Its own file in the cloud folder
        // is then sure to be called 00000000000000aa.hrsave.
        std::ofstream(computer.path() / "device_id") << "00000000000000aa\n";
        const std::filesystem::path dir = cloud.path() / GameServices::CLOUD_SAVE_NAME;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (device + ".hrsave"), std::ios::binary) << c.content;

        Strings notices;
        Launch(computer.path(), cloud.path(), "Ada", [&](GameServices& gs) {
            EXPECT_EQ(gs.GetUserCoins(), 0);  // a fresh record
            // Makes sure a save reaches the cloud folder while the damaged file is there, which is
            // the moment it could be written over.
            gs.SaveUserCoins(4);
            notices = gs.TakeNotices();
        });
        // The damaged bytes are still in the cloud folder, whole, beside the new record.
        bool found = false;
        std::string keptAs;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // This name now belongs to the new record, even where the damaged file used to have
            // it, so the damaged bytes must turn up under another name.
            if (name == "00000000000000aa.hrsave") {
                continue;
            }
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // The contents are compared whole, as a copy that was cut or converted would not count
            // as kept.
            found = found || bytes == c.content;
            keptAs = e.path().string();
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(std::filesystem::exists(dir / "00000000000000aa.hrsave"));
        if (c.movedAside) {
            EXPECT_NE(keptAs.find(".hrsave.unreadable-"), std::string::npos) << keptAs;
            ASSERT_EQ(notices.size(), 1u);
            // The notice gives the full path, so the player can find the file.
            EXPECT_NE(notices[0].find(keptAs), std::string::npos) << notices[0];
        } else {
            // The file still arriving keeps the name the sync gave it, and the player is not told
            // of any damage.
            EXPECT_EQ(keptAs, (dir / (device + ".hrsave")).string());
            EXPECT_TRUE(notices.empty());
        }
    }
    Application::SetClock({});
}

// ---------------------------------------------------------------- a record under another kind

TEST_F(GameServicesTest, ARecordStoredUnderAnotherKindIsReadOrKeptByteForByte) {
    MakeEnvironment().signInSucceeds = false;
    // Stored as a record row: the same JSON text, so the progress is there to read.
    FlatRecord asRecord;
    // Only three fields are set. A record that lacks the others is still read, and not taken for
    // damaged.
    asRecord.Set("TimeStamp", "202401010000000000").Set("UserCoins", 55).Set("SkinsOwned", "0|4");
    ASSERT_TRUE(Saves().SaveRecord(GameServices::SAVE_KEY, asRecord));
    Boot();
    EXPECT_EQ(services->GetUserCoins(), 55);
    EXPECT_TRUE(services->GetSkinsOwnedStatus("4"));

    // An integer row is no record: its value is kept, not an empty text.
    ASSERT_TRUE(Saves().SaveInt(GameServices::SAVE_KEY, 12345));
    // This change finds the integer where the record should be. It has to keep the value as text
    // under the damaged key first, and then starts over with a record of 1 coin.
    services->SaveUserCoins(1);
    EXPECT_EQ(Saves().LoadText(GameServices::DamagedCopyKey()), "12345");
    EXPECT_EQ(services->GetUserCoins(), 1);
}

// ---------------------------------------------------------------- coins at the edge

TEST_F(GameServicesTest, PurchasesAtTheLowerLimitStayThere) {
    MakeEnvironment().signInSucceeds = false;
    Boot();
    // Three above the lowest int, so a price of 10 would go past the end. Signed overflow is
    // undefined in C++, so the balance has to stop at the limit.
    services->SaveUserCoins(std::numeric_limits<int>::min() + 3);
    services->AddOwnedSkin("4", 10);
    EXPECT_EQ(services->GetUserCoins(), std::numeric_limits<int>::min());
    // Already at the limit: the purchase goes through the same way and the balance stays put.
    services->UnlockMode(2, 10);
    EXPECT_EQ(services->GetUserCoins(), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace hr::test
