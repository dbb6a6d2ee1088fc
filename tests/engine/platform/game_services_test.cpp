/*
 * Runs LocalGameServices against real files in a temporary folder: sign-in, saved games shared
 * between computers, achievements, leaderboards and events. A test makes one services object per
 * pretend computer, each with its own data folder, while all share one cloud folder. Requests
 * answer through callbacks on a later frame, so the helpers start a request, step the world until
 * the answer comes and return it. The clock is the fixture's now_, which tests move to decide
 * which save is newer. Each test runs twice, once with file work on a worker thread and once as
 * frame steps.
 */
#include "engine/platform/local_game_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/job_queue.h"
#include "engine/platform/safe_name.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Passes jobs on to a real queue and counts those with work (a read or a write of a file).
class CountingQueue final : public JobQueue {
public:
    // The count is shared because the queue belongs to a services object, while the fixture adds
    // up the work of all of them and reads the total after they are gone.
    CountingQueue(std::unique_ptr<JobQueue> inner, std::shared_ptr<int> works)
        : inner_(std::move(inner)), works_(std::move(works)) {}
    void Push(Work work, Done done) override {
        *works_ += work ? 1 : 0;
        // The work was counted before it is moved on, since a moved-from job can no longer tell
        // whether it held any.
        inner_->Push(std::move(work), std::move(done));
    }
    bool Flush(std::chrono::milliseconds limit) override { return inner_->Flush(limit); }
    std::size_t Pending() const override { return inner_->Pending(); }

private:
    std::unique_ptr<JobQueue> inner_;
    std::shared_ptr<int> works_;
};

// One temporary root holding a shared cloud folder and one data folder per "computer". Every
// test runs with the files worked on by a worker thread and as steps of the next frame.
class GameServicesTest : public ::testing::TestWithParam<JobMode> {
protected:
    void SetUp() override {
        // Reads now_ at each call, so assigning to it moves the time for every services object at
        // once.
        Application::SetClock([this] { return now_; });
        cloud_ = tw_.dataDir() / "cloud";
    }
    // The clock refers to this fixture and must not outlive it.
    void TearDown() override { Application::SetClock({}); }

    bool OnWorker() const { return GetParam() == JobMode::Worker; }

    // The data folder is what makes a computer: it keeps the device id and the state file. The
    // same name gives the same computer again, and a new name a new one.
    Settings SettingsFor(const std::string& computer) const {
        Settings s;
        s.SetDataDir(tw_.dataDir() / computer);
        s.SetCloudDir(cloud_);
        s.SetPlayerName("Ada");
        return s;
    }
    // Does not sign in yet, so a test can subscribe to the events or choose its settings first.
    std::unique_ptr<LocalGameServices> Make(const Settings& settings) {
        return std::make_unique<LocalGameServices>(
            settings, std::make_unique<CountingQueue>(JobQueue::Make(GetParam()), works_));
    }
    std::unique_ptr<LocalGameServices> SignedIn(const std::string& computer) {
        return SignedIn(SettingsFor(computer));
    }
    std::unique_ptr<LocalGameServices> SignedIn(const Settings& settings) {
        auto services = Make(settings);
        services->Initialise();
        // Initialise may only start the sign-in. An answer inside the call would reach the game
        // before it is ready for it.
        EXPECT_FALSE(services->IsSignedIn());
        StepUntilDone([&] { return services->IsSignedIn(); });
        EXPECT_TRUE(services->IsSignedIn());
        return services;
    }
    // Frames until `done`: exactly one when the work is a step of the next frame, as many as
    // the worker takes otherwise.
    void StepUntilDone(const std::function<bool()>& done) {
        if (OnWorker()) {
            // Limited by real time, because the number of frames that pass while a thread writes a
            // file is not predictable.
            EXPECT_TRUE(tw_.StepUntilFor(done, 10s)) << "not completed";
        } else {
            tw_.Step();
            // The other mode is strict: one frame has to be enough, so an extra frame of delay
            // fails the test.
            EXPECT_TRUE(done()) << "not completed on the next frame";
        }
    }

    // Runs one request to completion: the result must not exist inside the call.
    template <typename Result, typename Start>
    Result Await(Start start) {
        // Empty until the callback runs, which tells an answer that has not come from one that
        // reports a failure.
        std::optional<Result> result;
        start([&](const Result& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "completed inside the call";
        StepUntilDone([&] { return result.has_value(); });
        // Gives a default result when no answer came, so the test goes on to report its own
        // failure instead of reading an empty optional.
        return result.value_or(Result{});
    }
    // Opening picks one version by the policy and returns a handle to it. The handle stays open
    // until it is committed, set aside or closed.
    SavedGameOpened Open(GameServicesPlatform& s, const std::string& name,
                         ConflictPolicy policy = ConflictPolicy::MostRecentlySaved) {
        return Await<SavedGameOpened>(
            [&](auto done) { s.OpenSavedGame(name, policy, std::move(done)); });
    }
    SavedGameRead Read(GameServicesPlatform& s, SavedGameHandle h) {
        return Await<SavedGameRead>([&](auto done) { s.ReadSavedGame(h, std::move(done)); });
    }
    ServiceResult Commit(GameServicesPlatform& s, SavedGameHandle h, const Bytes& data,
                         const std::string& description, std::chrono::milliseconds played) {
        return Await<ServiceResult>(
            [&](auto done) { s.CommitSavedGame(h, data, description, played, std::move(done)); });
    }
    // Opens, writes and commits in one go, at clock time `at`.
    void SaveAt(GameServicesPlatform& s, const std::string& name, const Bytes& data,
                std::chrono::milliseconds played, Application::TimePoint at) {
        // The clock stays at this time after the call, so a later save without a time of its own
        // gets the same one.
        now_ = at;
        SavedGameOpened opened = Open(s, name);
        // A failed ASSERT leaves only this helper. The test that called it runs on, already marked
        // as failed.
        ASSERT_TRUE(opened.result.Ok()) << opened.result.error;
        ASSERT_TRUE(Commit(s, opened.handle, data, "autosave", played).Ok());
    }
    std::vector<std::string> FilesIn(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        // Directory order is not defined, so the names are sorted to be compared with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TestWorld tw_;
    fs::path cloud_;
    // A fixed start, so dates can be compared exactly with what was stored.
    Application::TimePoint now_ = Application::TimePoint(1'800'000'000s);
    // Jobs with work, of every services object the test made.
    std::shared_ptr<int> works_ = std::make_shared<int>(0);
};

// Gives each mode a readable name, so a failing test shows at once which of the two it ran in.
INSTANTIATE_TEST_SUITE_P(Jobs, GameServicesTest,
                         ::testing::Values(JobMode::Worker, JobMode::FrameSteps),
                         [](const ::testing::TestParamInfo<JobMode>& info) {
                             return info.param == JobMode::Worker ? "OnAWorker" : "AsFrameSteps";
                         });

TEST_P(GameServicesTest, SignInSucceedsOnALaterFrameAsTheLocalPlayer) {
    auto made = Make(SettingsFor("pc"));
    LocalGameServices& services = *made;
    int succeeded = 0;
    int failed = 0;
    auto a = services.OnSignInSucceeded.Subscribe([&] { ++succeeded; });
    auto b = services.OnSignInFailed.Subscribe([&] { ++failed; });
    services.Initialise();
    EXPECT_TRUE(services.IsInitialised());
    EXPECT_FALSE(services.IsSignedIn());
    // The event must not fire during Initialise, or a listener added right after the call would
    // miss it.
    EXPECT_EQ(succeeded, 0);
    StepUntilDone([&] { return succeeded > 0; });
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(services.IsSignedIn());
    EXPECT_EQ(services.DisplayName(), "Ada");
    // The local player has a name and nothing else.
    EXPECT_EQ(services.Email(), std::nullopt);
    EXPECT_EQ(services.IdToken(), std::nullopt);
    EXPECT_EQ(services.ServerAuthCode(), std::nullopt);
    EXPECT_EQ(services.PictureUrl(), std::nullopt);
    EXPECT_EQ(services.DeviceId().size(), 16u);

    // The same computer keeps its id.
    auto again = SignedIn("pc");
    // The id comes from the data folder, so a second services object there finds the one the first
    // stored.
    EXPECT_EQ(again->DeviceId(), services.DeviceId());
    services.SignOut();
    EXPECT_EQ(services.DisplayName(), std::nullopt);

    // Signing out before the answer arrives cancels it.
    services.Initialise();
    services.SignOut();
    // Lets all queued work run out, so a sign-in that was not cancelled would have had its chance
    // to arrive.
    ASSERT_TRUE(services.FinishPending(10s));
    EXPECT_FALSE(services.IsSignedIn());
    // Still the one from the start. The second services object raises its own event, not this one.
    EXPECT_EQ(succeeded, 1);
}

TEST_P(GameServicesTest, OfflineSignInFailsWithTheFailedNotification) {
    Settings settings = SettingsFor("pc");
    settings.SetOffline(true);
    auto made = Make(settings);
    LocalGameServices& services = *made;
    int succeeded = 0;
    int failed = 0;
    auto a = services.OnSignInSucceeded.Subscribe([&] { ++succeeded; });
    auto b = services.OnSignInFailed.Subscribe([&] { ++failed; });
    services.Initialise();
    EXPECT_EQ(failed, 0);
    StepUntilDone([&] { return failed > 0; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 0);
    EXPECT_FALSE(services.IsSignedIn());
    // Being initialised and being signed in are separate: a failed sign-in still counts as an
    // answer.
    EXPECT_TRUE(services.IsInitialised());
    EXPECT_EQ(services.DisplayName(), std::nullopt);
    // Requests without a player are not dropped. They answer through the callback as usual, with a
    // status that tells why.
    EXPECT_EQ(Open(services, "slot").result.status, ServiceStatus::NotSignedIn);
    EXPECT_EQ(
        Await<ServiceResult>([&](auto done) { services.ReportScore("Tallest", 5, done); }).status,
        ServiceStatus::NotSignedIn);
}

TEST_P(GameServicesTest, SavedGameWritesAndReadsBack) {
    auto services = SignedIn("pc");
    SavedGameOpened fresh = Open(*services, "slot 1");
    ASSERT_TRUE(fresh.result.Ok()) << fresh.result.error;
    EXPECT_TRUE(fresh.isNew);
    EXPECT_EQ(fresh.versionCount, 0);
    EXPECT_TRUE(services->IsOpen(fresh.handle));
    // A new saved game reads as empty data and not as an error, so the game can treat a first
    // start like any other load.
    EXPECT_TRUE(Read(*services, fresh.handle).data.empty());

    // Zeros, a line break and 255 make sure the data is kept as raw bytes by its length, not as
    // text that ends early or gets converted.
    Bytes data = {0, 1, 2, 255, '\n', 0, 'x'};
    ServiceResult committed = Commit(*services, fresh.handle, data, "Floor 12", 95s);
    ASSERT_TRUE(committed.Ok()) << committed.error;
    EXPECT_TRUE(committed.error.empty());
    // A commit closes the handle, so the next save needs a new open.
    EXPECT_FALSE(services->IsOpen(fresh.handle));
    // One file for this computer and no temporary left behind.
    EXPECT_EQ(FilesIn(cloud_ / "slot 1"),
              (std::vector<std::string>{services->DeviceId() + ".hrsave"}));

    auto later = SignedIn("pc");
    SavedGameOpened opened = Open(*later, "slot 1");
    ASSERT_TRUE(opened.result.Ok());
    EXPECT_FALSE(opened.isNew);
    EXPECT_EQ(opened.versionCount, 1);
    EXPECT_EQ(opened.metadata.description, "Floor 12");
    EXPECT_EQ(opened.metadata.playedTime, 95s);
    // The clock has not moved since the commit, so the stored time has to come back exactly.
    EXPECT_EQ(opened.metadata.savedAt, now_);
    SavedGameRead read = Read(*later, opened.handle);
    ASSERT_TRUE(read.result.Ok());
    EXPECT_EQ(read.data, data);
}

TEST_P(GameServicesTest, ConflictingVersionsAreResolvedByPolicy) {
    auto home = SignedIn("home");
    auto laptop = SignedIn("laptop");
    const Bytes homeData = {'h'};
    const Bytes laptopData = {'l'};
    // Both play without seeing each other's save: home played longer, the laptop saved later.
    SavedGameOpened laptopOpen = Open(*laptop, "career");
    // The laptop opened before this save, when there was no version yet. Its commit removes only
    // what it saw on opening, so home's file stays and two versions exist.
    SaveAt(*home, "career", homeData, 600s, Application::TimePoint(1'800'000'000s));
    now_ = Application::TimePoint(1'800'000'100s);
    ASSERT_TRUE(Commit(*laptop, laptopOpen.handle, laptopData, "autosave", 300s).Ok());
    auto third = SignedIn("third");

    struct Case {
        const char* what;
        GameServicesPlatform& who;
        ConflictPolicy policy;
        Bytes expected;
    };
    // Home has 600 s of play saved at the start time, the laptop 300 s saved 100 s later. The
    // original is the version of the computer that asks. The third computer has none, so it gets
    // the most recent one.
    const Case cases[] = {
        {"longest playtime", *home, ConflictPolicy::LongestPlaytime, homeData},
        {"longest playtime, other side", *laptop, ConflictPolicy::LongestPlaytime, homeData},
        {"most recent", *home, ConflictPolicy::MostRecentlySaved, laptopData},
        {"original at home", *home, ConflictPolicy::UseOriginal, homeData},
        {"original on the laptop", *laptop, ConflictPolicy::UseOriginal, laptopData},
        {"no original: most recent", *third, ConflictPolicy::UseOriginal, laptopData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavedGameOpened opened = Open(c.who, "career", c.policy);
        ASSERT_TRUE(opened.result.Ok());
        EXPECT_EQ(opened.versionCount, 2);
        EXPECT_EQ(Read(c.who, opened.handle).data, c.expected);
        // Closing without a commit leaves both files as they are, so every case starts from the
        // same conflict.
        c.who.CloseSavedGame(opened.handle);
    }

    // Committing settles the conflict: the losing version goes.
    SavedGameOpened opened = Open(*home, "career", ConflictPolicy::MostRecentlySaved);
    // This time home saw both versions when it opened, so its commit may replace its own file and
    // delete the laptop's.
    ASSERT_TRUE(Commit(*home, opened.handle, laptopData, "merged", 900s).Ok());
    EXPECT_EQ(FilesIn(cloud_ / "career"), (std::vector<std::string>{home->DeviceId() + ".hrsave"}));
    // The laptop's own version is gone, so even asking for the original gives it home's merged
    // one.
    SavedGameOpened after = Open(*laptop, "career", ConflictPolicy::UseOriginal);
    EXPECT_EQ(after.versionCount, 1);
    EXPECT_EQ(after.metadata.description, "merged");
}

TEST_P(GameServicesTest, AVersionChangedAfterOpeningIsNotRemoved) {
    auto home = SignedIn("home");
    auto laptop = SignedIn("laptop");
    SaveAt(*laptop, "career", {'1'}, 10s, Application::TimePoint(1'800'000'000s));
    SavedGameOpened opened = Open(*home, "career");
    // The sync tool brings a newer laptop version in while home is playing.
    SaveAt(*laptop, "career", {'2', '2'}, 20s, Application::TimePoint(1'800'000'050s));
    // Home chose against the one-byte version, but the file now holds other bytes and a later
    // time. Deleting it would lose progress nobody has looked at, so both files have to remain.
    ASSERT_TRUE(Commit(*home, opened.handle, {'h'}, "home", 5s).Ok());
    EXPECT_EQ(FilesIn(cloud_ / "career").size(), 2u);
}

TEST_P(GameServicesTest, DamagedOrForeignFilesAreSkipped) {
    auto services = SignedIn("pc");
    SaveAt(*services, "slot", {'o', 'k'}, 1s, now_);
    const fs::path dir = cloud_ / "slot";
    // Has a proper header that promises 99 bytes, followed by only five.
    std::ofstream(dir / "other.hrsave") << "{\"format\":1,\"size\":99}\nshort";
    std::ofstream(dir / "junk.hrsave") << "no header at all";
    std::ofstream(dir / "notes.txt") << "not a save";
    // Has the right ending, but the leading dot marks it as hidden, the form temporaries have too.
    std::ofstream(dir / ".hidden.hrsave") << "{}\n";
    // A folder and a link with matching names: only plain files count, and the link must not lead
    // the reader out of the cloud folder.
    fs::create_directory(dir / "folder.hrsave");
    fs::create_symlink(tw_.dataDir() / "pc" / "device_id", dir / "link.hrsave");

    SavedGameOpened opened = Open(*services, "slot", ConflictPolicy::LongestPlaytime);
    ASSERT_TRUE(opened.result.Ok());
    // Six strange entries stand beside the good save, and none of them is counted or stops the
    // open.
    EXPECT_EQ(opened.versionCount, 1);
    EXPECT_EQ(Read(*services, opened.handle).data, (Bytes{'o', 'k'}));
    EXPECT_TRUE(Log::Contains("other.hrsave"));
}

TEST_P(GameServicesTest, BadNamesAreRefusedAndNothingLeavesTheCloudFolder) {
    auto services = SignedIn("pc");
    // Names become file names, so separators, leading dots, double dots, control characters and
    // non-ASCII bytes are refused. The length is given for the one with a zero inside, because the
    // string would otherwise end at the zero and look like a plain "nul".
    const std::string cases[] = {
        "../x",      "..",          ".",     ".hidden",
        "a/b",       "a\\b",        "",      std::string(101, 'n'),
        "x..y",      "/abs",        "name*", std::string("nul\0x", 5),
        "tab\tname", "caf\xc3\xa9",
    };
    for (const std::string& name : cases) {
        SavedGameOpened opened = Open(*services, name);
        EXPECT_EQ(opened.result.status, ServiceStatus::InvalidName) << name;
        EXPECT_FALSE(opened.result.error.empty());
        // Zero stands for no handle, so a caller that ignores the status still cannot read or
        // write with it.
        EXPECT_EQ(opened.handle, 0u);
        EXPECT_EQ(
            Await<ServiceResult>([&](auto done) { services->ReportScore(name, 1, done); }).status,
            ServiceStatus::InvalidName)
            << name;
    }
    // From the cloud folder, "../x" would lead to this path.
    EXPECT_FALSE(fs::exists(tw_.dataDir() / "x"));
    EXPECT_FALSE(fs::exists(cloud_ / "a"));
    // The limits from the allowed side: 100 characters pass where 101 fail, and single dots are
    // fine as long as none comes first.
    const std::string fineNames[] = {"slot 1", "a.b-c_d", "trailing.", std::string(100, 'n')};
    for (const std::string& fine : fineNames) {
        EXPECT_TRUE(SafeName::IsValid(fine)) << fine;
    }
}

TEST_P(GameServicesTest, UnknownHandlesAreNotOpen) {
    auto services = SignedIn("pc");
    EXPECT_FALSE(services->IsOpen(0));
    // 42 was not handed out by this services object. The request still gets an answer, so no
    // caller waits for ever.
    EXPECT_EQ(Read(*services, 42).result.status, ServiceStatus::NotOpen);
    EXPECT_EQ(Commit(*services, 42, {}, "", 0s).status, ServiceStatus::NotOpen);
    SavedGameOpened opened = Open(*services, "slot");
    services->CloseSavedGame(opened.handle);
    EXPECT_FALSE(services->IsOpen(opened.handle));
    EXPECT_EQ(Commit(*services, opened.handle, {1}, "", 0s).status, ServiceStatus::NotOpen);
    // Opening and closing leave no trace on disk. The folder appears only with a commit.
    EXPECT_FALSE(fs::exists(cloud_ / "slot"));
}

TEST_P(GameServicesTest, NothingArrivesAfterTheServicesAreGone) {
    auto services = SignedIn("pc");
    bool called = false;
    services->OpenSavedGame("slot", ConflictPolicy::UseOriginal,
                            [&](const SavedGameOpened&) { called = true; });
    // Goes away with a request still on its way. Its callback would write to something the caller
    // may have freed by then, so it must be dropped and not delivered late.
    services.reset();
    // Gives any job left behind some frames in which it would show itself.
    tw_.Step(3);
    EXPECT_FALSE(called);
}

TEST_P(GameServicesTest, AchievementsUnlockAndPersist) {
    {
        auto services = SignedIn("pc");
        services->DefineAchievement("Builder", 5);
        // Runs one request to its end and keeps only whether it succeeded.
        auto ok = [&](auto start) { return Await<ServiceResult>(start).Ok(); };
        EXPECT_TRUE(ok([&](auto d) { services->UnlockAchievement("First Drop", d); }));
        EXPECT_TRUE(ok([&](auto d) { services->IncrementAchievement("Builder", 2, d); }));
        EXPECT_TRUE(ok([&](auto d) { services->ReportAchievementProgress("Half", 50.0, d); }));
        // Zero steps and a negative percentage are refused, and the counts checked below show that
        // they changed nothing.
        EXPECT_EQ(Await<ServiceResult>([&](auto d) {
                      services->IncrementAchievement("Builder", 0, d);
                  }).status,
                  ServiceStatus::InvalidArgument);
        EXPECT_EQ(Await<ServiceResult>([&](auto d) {
                      services->ReportAchievementProgress("Half", -1.0, d);
                  }).status,
                  ServiceStatus::InvalidArgument);
        auto list = services->Achievements();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_FALSE(list[0].unlocked);  // Builder, 2 of 5
        EXPECT_EQ(list[0].currentSteps, 2);
        // Two of five steps are 40 percent.
        EXPECT_DOUBLE_EQ(list[0].percent, 40.0);
        // Brings the count to 2 + 3 = 5, which is the defined total, so this unlocks without a
        // separate call. A progress of 100 percent does the same on the next line.
        EXPECT_TRUE(ok([&](auto d) { services->IncrementAchievement("Builder", 3, d); }));
        EXPECT_TRUE(ok([&](auto d) { services->ReportAchievementProgress("Half", 100.0, d); }));
    }
    // Does not define Builder again, so its steps and unlocked state have to come from the state
    // file.
    auto services = SignedIn("pc");
    auto list = services->Achievements();
    ASSERT_EQ(list.size(), 3u);
    for (const AchievementState& a : list) {
        EXPECT_TRUE(a.unlocked) << a.id;
        // The clock stood still throughout, so every unlock carries this one time.
        EXPECT_EQ(a.unlockedAt, now_) << a.id;
    }
    EXPECT_EQ(list[0].id, "Builder");
    EXPECT_EQ(list[0].currentSteps, 5);
}

TEST_P(GameServicesTest, LeaderboardKeepsBestAndDatedTopEntries) {
    {
        auto services = SignedIn("pc");
        // The scores arrive at 60, 120, 180 and 240 s. The 200 and the second 300 do not beat the
        // 300 already there, so two of Ada's four stay on the board.
        for (std::int64_t score : {100, 300, 200, 300}) {
            now_ += 60s;
            ASSERT_TRUE(Await<ServiceResult>([&](auto d) {
                            services->ReportScore("Tallest", score, d);
                        }).Ok());
        }
    }
    {
        // Another player on this computer, with the same best.
        Settings bob = SettingsFor("pc");
        // Uses the same data folder, so both players share one state file and one board, while
        // each has a best of their own.
        bob.SetPlayerName("Bob");
        auto services = SignedIn(bob);
        now_ += 60s;
        ASSERT_TRUE(
            Await<ServiceResult>([&](auto d) { services->ReportScore("Tallest", 300, d); }).Ok());
    }
    auto services = SignedIn("pc");
    auto board = services->Leaderboard("Tallest");
    // Scores no better than the player's best change nothing.
    struct Entry {
        std::int64_t score;
        const char* player;
        Application::TimePoint date;
    };
    const Entry expected[] = {
        {300, "Ada", Application::TimePoint(1'800'000'000s + 120s)},
        {300, "Bob", Application::TimePoint(1'800'000'000s + 300s)},  // equal: the earlier first
        {100, "Ada", Application::TimePoint(1'800'000'000s + 60s)},
    };
    ASSERT_EQ(board.size(), std::size(expected));
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(board[i].score, expected[i].score) << i;
        EXPECT_EQ(board[i].player, expected[i].player) << i;
        EXPECT_EQ(board[i].date, expected[i].date) << i;
    }
    EXPECT_EQ(services->BestScore("Tallest"), 300);
    // A board without scores has no best, which is different from a best of zero.
    EXPECT_EQ(services->BestScore("Other"), std::nullopt);
    EXPECT_TRUE(services->Leaderboard("Other").empty());

    // Does not wait for answers: the board in memory changes inside the call, and only the file is
    // written later. Each score beats the last, so all 120 are candidates.
    for (int i = 0; i < 120; ++i) {
        services->ReportScore("Crowded", i);
    }
    auto crowded = services->Leaderboard("Crowded");
    ASSERT_EQ(crowded.size(), LocalGameServices::MAX_LEADERBOARD_ENTRIES);
    EXPECT_EQ(crowded.front().score, 119);
    // The scores from 119 down to 20 are 100 entries, so the lowest 20 fell off the end.
    EXPECT_EQ(crowded.back().score, 20);
}

// The game sends its unlocks again on every combo: what changes nothing touches no file, and
// changes made together are one write.
TEST_P(GameServicesTest, NothingChangedIsNothingWrittenAndABurstIsOneWrite) {
    auto services = SignedIn("pc");
    const fs::path file = tw_.dataDir() / "pc" / LocalGameServices::STATE_FILE;
    int answered = 0;
    const Completion count = [&](const ServiceResult& r) {
        EXPECT_TRUE(r.Ok()) << r.error;
        ++answered;
    };
    // Taken after sign-in, so the file work of signing in is left out of the difference.
    const int beforeBurst = *works_;
    for (const char* name : {"Feels So Good", "Eagle Eye", "Combo Master"}) {
        services->UnlockAchievement(name, count);
    }
    services->ReportScore("Tallest", 40, count);
    // Has no callback. That makes five changes but four answers, which is the number waited for
    // below.
    services->IncrementEvent("Drops");
    // Checked in this mode only, as a worker may pick up the first change while the others are
    // still coming in, and then a second write is right.
    if (!OnWorker()) {
        EXPECT_EQ(*works_ - beforeBurst, 1) << "one write for the burst";
    }
    StepUntilDone([&] { return answered == 4; });
    ASSERT_TRUE(services->FinishPending(10s));
    // A write puts a new file in the place of the old one, so a changed inode number shows that
    // the file was written, even if its content is the same. Zero means there is no file.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto written = inode();
    ASSERT_NE(written, 0u);

    const int beforeRepeats = *works_;
    for (int i = 0; i < 3; ++i) {
        services->UnlockAchievement("Feels So Good", count);
        services->UnlockAchievement("Eagle Eye", count);
        services->ReportScore("Tallest", 40, count);
        // 12 is below the best of 40, and below, 50 percent comes for an achievement that is
        // already unlocked. Neither may take anything back.
        services->ReportScore("Tallest", 12, count);
        services->ReportAchievementProgress("Combo Master", 50.0, count);
    }
    // Three rounds of five requests. Each one is still answered with success although there is
    // nothing to write.
    StepUntilDone([&] { return answered == 4 + 15; });
    EXPECT_EQ(*works_, beforeRepeats) << "no work was queued";
    EXPECT_EQ(inode(), written) << "the state file was written again";

    // A better score is a change again, and everything reached the file.
    ASSERT_TRUE(
        Await<ServiceResult>([&](auto d) { services->ReportScore("Tallest", 41, d); }).Ok());
    // Guards the check above: it shows that a real write does change the number.
    EXPECT_NE(inode(), written);
    // Ends the first object before the next one reads, so what is found below must have been
    // stored in the file.
    services.reset();
    auto again = SignedIn("pc");
    EXPECT_EQ(again->BestScore("Tallest"), 41);
    EXPECT_EQ(again->EventCount("Drops"), 1);
    for (const AchievementState& a : again->Achievements()) {
        EXPECT_TRUE(a.unlocked) << a.id;
    }
    EXPECT_EQ(again->Achievements().size(), 3u);
}

TEST_P(GameServicesTest, EventsCountAndPersist) {
    {
        auto services = SignedIn("pc");
        services->IncrementEvent("Perfect Drops", 3);
        services->IncrementEvent("Perfect Drops");
        // Both refused calls have no way to answer, so they show only in the count, which stays at
        // 3 + 1 = 4.
        services->IncrementEvent("Perfect Drops", 0);  // refused
        services->IncrementEvent("../escape", 1);      // refused
        EXPECT_EQ(services->EventCount("Perfect Drops"), 4);
    }
    EXPECT_EQ(SignedIn("pc")->EventCount("Perfect Drops"), 4);
    // An event that was not counted reads as zero rather than as an error.
    EXPECT_EQ(SignedIn("pc")->EventCount("../escape"), 0);
}

TEST_P(GameServicesTest, ShowRequestsAreRaisedForTheUi) {
    Settings settings = SettingsFor("pc");
    // Names the board that ShowLeaderboard opens when it is called without one.
    ASSERT_TRUE(settings.Set("DefaultLeaderboardId", "Tallest"));
    auto made = Make(settings);
    LocalGameServices& services = *made;
    std::vector<std::string> boards;
    int achievementScreens = 0;
    auto a = services.OnShowLeaderboardRequested.Subscribe(
        [&](std::string id) { boards.push_back(std::move(id)); });
    auto b = services.OnShowAchievementsRequested.Subscribe([&] { ++achievementScreens; });
    // These work without signing in and raise their events inside the call, so no frame is stepped
    // here.
    services.ShowLeaderboard("Fastest");
    services.ShowLeaderboard();
    services.ShowLeaderboard("../bad");
    services.ShowAchievements();
    // The bad name reached no listener, so the interface never has to check names itself.
    EXPECT_EQ(boards, (std::vector<std::string>{"Fastest", "Tallest"}));
    EXPECT_EQ(achievementScreens, 1);
}

TEST_P(GameServicesTest, UnreadableStateIsMovedAsideAndStartsEmpty) {
    fs::create_directories(tw_.dataDir() / "pc");
    const fs::path file = tw_.dataDir() / "pc" / LocalGameServices::STATE_FILE;
    // Valid JSON with text where a number belongs, so the types have to be checked as well as the
    // syntax.
    std::ofstream(file) << "{\"events\": {\"Drops\": \"many\"}}";
    auto services = SignedIn("pc");
    EXPECT_EQ(services->EventCount("Drops"), 0);
    EXPECT_TRUE(Log::Contains("moved to"));
    // Moved and not copied: the old path is free, so the next write cannot destroy what might
    // still be rescued by hand.
    EXPECT_FALSE(fs::exists(file));
    services->IncrementEvent("Drops", 2);
    ASSERT_TRUE(services->FinishPending(10s));
    // After the fresh start, counting and saving work as usual.
    EXPECT_EQ(SignedIn("pc")->EventCount("Drops"), 2);
}

TEST_P(GameServicesTest, UnreadableVersionsAreMovedAsideNotWrittenOver) {
    auto services = SignedIn("pc");
    const fs::path dir = cloud_ / "slot";
    fs::create_directories(dir);
    const std::string ours = services->DeviceId() + ".hrsave";
    struct File {
        std::string name;
        std::string content;
        bool movedAside;
    };
    // Whether a file is moved depends on who writes it. Another computer's file that is too short
    // may still be arriving through the sync, and a higher format may belong to a newer game, so
    // both are left in place. One without any header will not become readable by waiting.
    const File files[] = {
        {ours, "{\"format\":1,\"size\":99}\n{}", true},  // only we write it, so it is damage
        {"other.hrsave", "no header at all", true},
        {"arriving.hrsave", "{\"format\":1,\"size\":99}\n{}", false},
        {"newer-game.hrsave", "{\"format\":2,\"size\":2}\n{}", false},
    };
    for (const File& f : files) {
        std::ofstream(dir / f.name, std::ios::binary) << f.content;
    }
    SavedGameOpened opened = Open(*services, "slot");
    ASSERT_TRUE(opened.result.Ok());
    // No version could be read, so the game starts anew instead of getting an error.
    EXPECT_TRUE(opened.isNew);
    ASSERT_EQ(opened.setAside.size(), 2u);
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fs::exists(dir / f.name), !f.movedAside);
    }
    for (const std::string& kept : opened.setAside) {
        EXPECT_NE(kept.find(".hrsave.unreadable-"), std::string::npos) << kept;
        std::ifstream in(kept, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The bytes must be the same as before, so that nothing is lost by setting a file aside.
        EXPECT_TRUE(bytes == files[0].content || bytes == files[1].content) << kept;
    }
    // The commit writes beside the kept files and leaves the ones it could not read.
    ASSERT_TRUE(Commit(*services, opened.handle, {'o', 'k'}, "", 0s).Ok());
    // Two files set aside, two left in place and the new save make five.
    EXPECT_EQ(FilesIn(dir).size(), 5u);
    EXPECT_EQ(Open(*services, "slot").versionCount, 1);
}

TEST_P(GameServicesTest, AVersionTheGameCannotReadIsSetAsideAndTheNextOneRead) {
    auto home = SignedIn("home");
    auto laptop = SignedIn("laptop");
    // Saved without seeing each other, so both versions stay.
    SavedGameOpened laptopOpen = Open(*laptop, "career");
    SaveAt(*home, "career", {'o', 'l', 'd'}, 1s, now_);
    // Makes the laptop's save the newer one, so the default policy picks it when home opens.
    now_ += 100s;
    ASSERT_TRUE(Commit(*laptop, laptopOpen.handle, {'?', '?'}, "", 1s).Ok());

    SavedGameOpened opened = Open(*home, "career");
    ASSERT_EQ(Read(*home, opened.handle).data, (Bytes{'?', '?'}));
    // For data that arrives whole but means nothing to the game. Only the game can tell, so it has
    // to ask for this itself, with the handle it read from.
    SavedGameSetAside aside = Await<SavedGameSetAside>(
        [&](auto done) { home->SetAsideSavedGame(opened.handle, std::move(done)); });
    ASSERT_TRUE(aside.result.Ok()) << aside.result.error;
    EXPECT_FALSE(home->IsOpen(opened.handle));
    // The kept name starts with the laptop's id, which shows that the version just read was moved
    // and not home's own.
    EXPECT_NE(aside.keptAs.find(laptop->DeviceId() + ".hrsave.unreadable-"), std::string::npos);
    EXPECT_TRUE(fs::exists(aside.keptAs));

    SavedGameOpened again = Open(*home, "career");
    EXPECT_EQ(again.versionCount, 1);
    // With the bad version out of the way, the older one is now the most recent.
    EXPECT_EQ(Read(*home, again.handle).data, (Bytes{'o', 'l', 'd'}));
    // Nothing to set aside without a version, nor on a closed handle.
    SavedGameOpened empty = Open(*home, "empty");
    EXPECT_EQ(Await<SavedGameSetAside>([&](auto done) {
                  home->SetAsideSavedGame(empty.handle, std::move(done));
              }).result.status,
              ServiceStatus::InvalidArgument);
    EXPECT_EQ(Await<SavedGameSetAside>([&](auto done) {
                  home->SetAsideSavedGame(opened.handle, std::move(done));
              }).result.status,
              ServiceStatus::NotOpen);
}

TEST_P(GameServicesTest, AVersionSavedFarInTheFutureIsNotTakenAsTheNewest) {
    auto home = SignedIn("home");
    auto laptop = SignedIn("laptop");
    const Application::TimePoint start = now_;
    SavedGameOpened laptopOpen = Open(*laptop, "career");
    // Leaves the clock 30 hours ahead, so the next line has to bring it back before the laptop
    // saves.
    SaveAt(*home, "career", {'h'}, 1s, start + 30h);  // a clock a day and more ahead
    now_ = start;
    ASSERT_TRUE(Commit(*laptop, laptopOpen.handle, {'l'}, "", 1s).Ok());
    auto third = SignedIn("third");
    // Seen from the start time, home's save lies 30 hours ahead, more than the day that is allowed
    // for. Trusting its date would let one wrong clock win every conflict.
    EXPECT_EQ(Read(*third, Open(*third, "career").handle).data, (Bytes{'l'}));
    now_ = start + 10h;  // now within a day of it
    // Ten hours later the same save is only 20 hours ahead. That counts as an ordinary clock
    // difference, and it is the newest again.
    EXPECT_EQ(Read(*third, Open(*third, "career").handle).data, (Bytes{'h'}));
}

TEST_P(GameServicesTest, SignInRemovesTheTemporariesOfThisComputersInterruptedSaves) {
    auto first = SignedIn("pc");
    const std::string id = first->DeviceId();
    // Ends this object before the leftovers are made, so only the next sign-in can clean them up.
    first.reset();
    const fs::path slot = cloud_ / "stackgame02";
    fs::create_directories(slot);
    // The number after "tmp-" is that of the process that wrote the file, which is how sign-in
    // tells whether the writer still runs.
    const std::string own = std::to_string(getpid());
    struct Temp {
        std::string name;
        bool old;
        bool removed;
    };
    // A leftover goes only if it has this computer's id and its writer cannot be busy with it any
    // more. Process 1 is always running, so there only the age decides. Another computer's
    // temporaries stay, as its processes cannot be looked up from here.
    const Temp temps[] = {
        {"." + id + ".hrsave.tmp-999999999-3", false, true},  // its process is gone
        {"." + id + ".hrsave.tmp-" + own + "-0", false,
         true},                                        // this process has no save under way
        {"." + id + ".hrsave.tmp-1-0", false, false},  // a live process may be writing
        {"." + id + ".hrsave.tmp-1-1", true, true},    // ...but not for an hour
        {".0123456789abcdef.hrsave.tmp-999999999-3", false, false},  // another computer's
        {id + ".hrsave", false, false},
    };
    for (const Temp& t : temps) {
        std::ofstream(slot / t.name) << "partial";
        if (t.old) {
            // Uses the file system's clock and not the fixture's, because the age of a file is
            // measured with its real time stamp. Two hours is past the limit of one.
            fs::last_write_time(slot / t.name, fs::file_time_type::clock::now() - 2h);
        }
    }
    // The state file in the data folder is written through a temporary too, and its leftovers go
    // at the same time.
    std::ofstream(tw_.dataDir() / "pc" / ".game_services.json.tmp-999999999-0") << "partial";

    auto services = SignedIn("pc");
    for (const Temp& t : temps) {
        // The finished save in the last row has to survive the cleanup.
        EXPECT_EQ(fs::exists(slot / t.name), !t.removed) << t.name;
    }
    EXPECT_FALSE(fs::exists(tw_.dataDir() / "pc" / ".game_services.json.tmp-999999999-0"));
}

TEST_P(GameServicesTest, StateFilesTooDeepOrTooLargeAreMovedAsideNotRead) {
    // The first nests 100000 arrays, enough to overflow the stack of a parser that calls itself
    // for each level. The second has a score far beyond a 64-bit integer. The third is correct
    // JSON and only too large, so its one drop must not turn up in the count.
    const std::string cases[] = {
        "{\"achievements\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
        "{\"leaderboards\":{\"b\":{\"top\":[{\"player\":\"a\",\"score\":1e300,\"date\":0}]}}}",
        "{\"events\":{\"Drops\":1},\"pad\":\"" +
            std::string(LocalGameServices::MAX_STATE_BYTES, ' ') + "\"}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        fs::create_directories(tw_.dataDir() / "pc");
        const fs::path file = tw_.dataDir() / "pc" / LocalGameServices::STATE_FILE;
        std::ofstream(file) << text;
        // Forgets the earlier cases, whose "moved to" would otherwise satisfy the check for this
        // one.
        Log::ClearCaptured();
        auto services = SignedIn("pc");
        EXPECT_EQ(services->EventCount("Drops"), 0);
        EXPECT_TRUE(services->Leaderboard("b").empty());
        // The file is gone from its place however it was refused, so the next start does not meet
        // it again.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(Log::Contains("moved to"));
        // Clears the moved file and the device id as well, so each case begins on a computer that
        // has never run the game.
        fs::remove_all(tw_.dataDir() / "pc");
    }
}

}  // namespace
}  // namespace hr
