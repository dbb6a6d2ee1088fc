/*
 * Keeps the player's progress as JSON in the save store and mirrors it to a cloud saved game. At
 * boot, a signed-in player's cloud copy is opened, read and merged with the local record; failures
 * on that path fall back to the local one. Later changes reload the stored record, stamp it, alter
 * it and write it back, and some then upload it. Platform answers arrive through callbacks, so the
 * handle, the cloud save time and the set-aside count live in members between steps. Score, coin
 * and purchase changes also feed the achievement table, and confirmed unlocks queue as news for
 * the screens.
 */
#include "game/services/game_services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/store/json.h"
#include "engine/store/save_store.h"
#include "game/services/game_environment.h"
#include "game/services/network_time.h"

namespace hr {
namespace {

using Goal = AchievementGoal;
// Cascade stops at the first threshold it misses, so the rows of one goal must stay in ascending
// order. For Mode the number is a mode id compared for equality, and for Rate it is not compared.
// The names are also the keys that the settings turn into platform ids.
constexpr AchievementRule ACHIEVEMENTS[] = {
    {"Feels So Good", Goal::Combo, 3},
    {"Eagle Eye", Goal::Combo, 6},
    {"Combo Master", Goal::Combo, 9},
    {"Classic Master I", Goal::ClassicBest, 35},
    {"Classic Master II", Goal::ClassicBest, 50},
    {"Classic Master III", Goal::ClassicBest, 80},
    {"Classic Master IV", Goal::ClassicBest, 120},
    {"Flip Master I", Goal::FlipBest, 20},
    {"Flip Master II", Goal::FlipBest, 30},
    {"Flip Master III", Goal::FlipBest, 50},
    {"Flip Master IV", Goal::FlipBest, 60},
    {"Pro Player I", Goal::ProBest, 10},
    {"Pro Player II", Goal::ProBest, 15},
    {"Pro Player III", Goal::ProBest, 20},
    {"Pro Player IV", Goal::ProBest, 27},
    {"Timer Master I", Goal::TimerBest, 35},
    {"Timer Master II", Goal::TimerBest, 60},
    {"Timer Master III", Goal::TimerBest, 80},
    {"Timer Master IV", Goal::TimerBest, 120},
    {"Coin Talks", Goal::Coins, 3000},
    {"Get Rich", Goal::Coins, 10000},
    {"Rich is New Superpower", Goal::Coins, 50000},
    {"Money Rules The World", Goal::Coins, 80000},
    {"Eye Candy", Goal::Skins, 5},
    {"Art Lover", Goal::Skins, 12},
    {"Wonder World", Goal::Skins, 21},
    {"Perfectionist", Goal::Mode, 1},
    {"Time Is Coin", Goal::Mode, 2},
    {"More Experience", Goal::Mode, 3},
    {"Thanks For Playing", Goal::Rate, 0},
};

// Indexed by game mode id, in the order the SetBest methods pass it: 0 Classic, 1 Flip, 2 Pro, 3
// Timer. LeaderboardName checks the range against these four entries.
constexpr const char* LEADERBOARDS[] = {"Top Classic Mode", "Top Flip Mode", "Top Pro Mode",
                                        "Top Timer Mode"};

// How the local platform picks between versions of the cloud copy; the record's own time
// stamp decides the merge afterwards.
constexpr ConflictPolicy CLOUD_POLICY = ConflictPolicy::MostRecentlySaved;

using TimePoint = std::chrono::system_clock::time_point;

// A moment this far past the clock is a wrong clock or a forged copy, not the newest record.
constexpr auto MAX_FUTURE = std::chrono::hours(24);
// Unreadable cloud versions set aside in one boot load before it gives up and goes on locally.
constexpr int MAX_SET_ASIDE = 8;
// Milliseconds that still fit the clock's nanoseconds (about the year 2255).
constexpr std::int64_t MAX_TIME_MS = 9'000'000'000'000;

// A "yyyyMMddHHmmssffff" time stamp read as a moment of this device's local time.
std::optional<TimePoint> StampInstant(const SavedData& d) {
    // This test has to come first: std::stoi below throws on text that does not start with a
    // number.
    if (!d.HasWellFormedTimeStamp()) {
        return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t digits) {
        return std::stoi(d.TimeStamp.substr(at, digits));
    };
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, hence the two offsets.
    fields.tm_year = field(0, 4) - 1900;
    fields.tm_mon = field(4, 2) - 1;
    fields.tm_mday = field(6, 2);
    fields.tm_hour = field(8, 2);
    fields.tm_min = field(10, 2);
    fields.tm_sec = field(12, 2);
    // A negative value lets mktime work out whether daylight saving time applied at that moment; 0
    // would read summer stamps as standard time.
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    // The last four digits are ten-thousandths of a second, 100 microseconds each: "1234" adds
    // 123400 microseconds, or 0.1234 s.
    return std::chrono::system_clock::from_time_t(t) +
           std::chrono::microseconds(100 * field(14, 4));
}

// The cast drops whatever is finer than a millisecond, so an instant read back can lie slightly
// before the one that was stored.
std::int64_t ToMs(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A moment that is not later than now plus a day; nothing otherwise.
std::optional<TimePoint> Plausible(std::optional<TimePoint> t) {
    // An empty input passes through as empty, so callers treat "no moment" and "implausible
    // moment" alike. Exactly 24 hours ahead is still accepted.
    if (t && *t > Application::Now() + MAX_FUTURE) {
        return std::nullopt;
    }
    return t;
}

}  // namespace

GameServicesPlatform& GameServices::Platform() {
    return GameEnvironment::Get().platform();
}

// ---------------------------------------------------------------- lifecycle

void GameServices::Awake() {
    // A copy that does not get the claim leaves before subscribing, so it does not react to
    // sign-in events beside the real service.
    if (!ClaimInstance(*this)) {
        return;
    }
    GameServicesPlatform& p = Platform();
    // The handlers capture a plain this pointer. The subscriptions are kept in members so that
    // OnDestroy can end them before the object goes away.
    signedIn_ = p.OnSignInSucceeded.Subscribe([this] { OnLoginSuccess(); });
    signInFailed_ = p.OnSignInFailed.Subscribe([this] { OnLoginUnsuccess(); });
}

void GameServices::Start() {
    // Without this check a duplicate would begin a second boot load.
    if (Instance() != this) {
        return;
    }
    if (Platform().IsSignedIn()) {
        LoadGameFromCloud();
    } else {
        // Boot goes on from the sign-in events: OnLoginSuccess loads the cloud copy,
        // OnLoginUnsuccess turns to the local record.
        Platform().Initialise();
    }
}

void GameServices::OnDestroy() {
    signedIn_.Reset();
    signInFailed_.Reset();
    ReleaseInstance(*this);
}

// ---------------------------------------------------------------- local record

std::string GameServices::DamagedCopyKey() {
    return std::string(SAVE_KEY) + ".damaged-" + GetCurrentTimeStamp();
}

std::string GameServices::ReplacedCopyKey() {
    return std::string(SAVE_KEY) + ".replaced-" + GetCurrentTimeStamp();
}

std::string GameServices::ResetCopyKey() {
    return std::string(SAVE_KEY) + ".reset-" + GetCurrentTimeStamp();
}

std::string GameServices::KeepCopy(const std::string& base, const std::string& text) {
    SaveStore& saves = GameEnvironment::Get().saves();
    // An earlier copy from the same moment is not written over either.
    std::string key = base;
    for (int n = 2; saves.HasKey(key); ++n) {
        key = base + "-" + std::to_string(n);
    }
    saves.SaveText(key, text);
    return key;
}

// Only a copy is made here; the damaged text also stays under SAVE_KEY until the caller stores a
// new record over it. Callers must therefore call this before Store.
void GameServices::SetDamagedRecordAside(const std::string& text, const std::string& why) {
    const std::string key = KeepCopy(DamagedCopyKey(), text);
    Log::Warning("the stored progress record could not be read (" + why + "); kept it as \"" + key +
                 "\"");
}

void GameServices::Tell(std::string notice) {
    // Logged first, because the next line moves the text away.
    Log::Info("the player is told: " + notice);
    notices_.push_back(std::move(notice));
}

std::vector<std::string> GameServices::TakeNotices() {
    return std::exchange(notices_, {});
}

std::optional<std::string> GameServices::StoredText() {
    // A row stored as another kind still holds the record's bytes.
    return GameEnvironment::Get().saves().LoadAsText(SAVE_KEY);
}

// Parses the stored text anew on each call, so the getters follow the store and not whatever
// MySavedData last held. On failure MySavedData keeps its old content, so use it only after a true
// result.
bool GameServices::LoadRecord() {
    const std::optional<std::string> text = StoredText();
    if (!text) {
        return false;
    }
    std::optional<SavedData> d = SavedData::FromJson(*text);
    if (!d) {
        return false;
    }
    MySavedData = std::move(*d);
    return true;
}

// Writes to the store alone and leaves MySavedData as it is. After a cloud record is stored, the
// next LoadRecord brings it into memory.
void GameServices::Store(const SavedData& data, std::optional<TimePoint> at) {
    SaveStore& saves = GameEnvironment::Get().saves();
    saves.SaveText(SAVE_KEY, data.ToJson());
    // Written second: after a crash in between, the time stamp no longer matches and the
    // instant is read from the time stamp instead.
    if (at) {
        FlatRecord instant;
        instant.Set("TimeStamp", data.TimeStamp).Set("UtcMs", ToMs(*at));
        saves.SaveRecord(SAVE_INSTANT_KEY, instant);
    } else {
        // With no known moment, an instant left from before must go, or it could be taken for this
        // record's if the time stamps happen to match.
        saves.DeleteKey(SAVE_INSTANT_KEY);
    }
}

std::optional<TimePoint> GameServices::StoredInstant(const SavedData& local) {
    const std::optional<FlatRecord> instant =
        GameEnvironment::Get().saves().LoadRecord(SAVE_INSTANT_KEY);
    // The instant counts only if it was written for this very time stamp. A mismatch means that
    // the record and the instant come from different writes.
    if (instant && instant->Text("TimeStamp") == local.TimeStamp) {
        // The range is checked before the conversion because the clock may count in nanoseconds:
        // 9'000'000'000'000 ms is 9.0e18 ns, just under the 64-bit limit of about 9.22e18, and a
        // larger stored number could overflow.
        if (const std::optional<std::int64_t> ms = instant->Int("UtcMs");
            ms && *ms >= 0 && *ms <= MAX_TIME_MS) {
            return TimePoint(std::chrono::milliseconds(*ms));
        }
    }
    // Stamped on this device before instants were kept: its own local time.
    return StampInstant(local);
}

// Local end of the boot: a readable record raises OnBootDataLoaded here, otherwise
// CreateInitialData raises it, so either way it is raised once. The parsed record is used only as
// a test, since listeners load it through the getters.
void GameServices::CheckLocalData() {
    if (const std::optional<std::string> text = StoredText()) {
        std::string error;
        if (SavedData::FromJson(*text, &error)) {
            OnBootDataLoaded.Raise();
            return;
        }
        SetDamagedRecordAside(*text, error);
    }
    CreateInitialData();
}

// TimeStamp is left for the caller to set. Both lists start with "0" because later ids are
// appended with a leading "|", giving for instance "0|5".
SavedData GameServices::FreshRecord() {
    SavedData d;
    d.GameVersion = std::string(Application::Version());
    d.UserId = std::string(LOCAL_USER_ID);
    d.UserCoins = 0;
    d.TotalCoins = 0;
    d.BestClassicScore = d.BestFlipScore = d.BestProScore = d.BestTimerScore = 0;
    d.SkinsOwned = "0";
    d.ActiveGameModes = "0";
    return d;
}

void GameServices::CreateInitialData() {
    SavedData d = FreshRecord();
    d.TimeStamp = GetCurrentTimeStamp();
    MySavedData = d;
    // Must come before AttemptCloudSave, which uploads what it reloads from the store, and before
    // the event, whose listeners read the store through the getters.
    Store(d, Application::Now());
    AttemptCloudSave();
    OnBootDataLoaded.Raise();
}

std::optional<std::string> GameServices::ResetProgress() {
    std::string kept;
    if (const std::optional<std::string> text = StoredText()) {
        kept = KeepCopy(ResetCopyKey(), *text);
        // The copy is read back and compared before anything is overwritten. If it differs or is
        // absent, the method returns with the record under SAVE_KEY untouched.
        if (GameEnvironment::Get().saves().LoadAsText(kept) != text) {
            Log::Warning("the progress was not reset: its record could not be kept aside");
            return std::nullopt;
        }
        Log::Info("the progress starts over; the record it replaced is kept as \"" + kept + "\"");
    }
    SavedData d = FreshRecord();
    // The new stamp and instant make the reset the latest change, so if the upload below does not
    // happen, a cloud copy saved earlier does not win the comparison at the next boot.
    d.TimeStamp = GetCurrentTimeStamp();
    MySavedData = d;
    Store(d, Application::Now());
    AttemptCloudSave();
    return kept;
}

// Read, alter and write in one step: the record is reloaded first so that the change applies to
// what is stored, not to an older copy in memory. While writes are held it returns without running
// the callback, and the caller is not told.
template <typename F>
void GameServices::Change(F&& change) {
    if (writesHeld_) {
        return;
    }
    if (!LoadRecord()) {
        // Text that is present but does not parse is copied aside before the Store below replaces
        // it; an absent record has nothing to keep.
        if (const std::optional<std::string> text = StoredText()) {
            SetDamagedRecordAside(*text, "it no longer parses");
        }
        Log::Warning("no readable progress record to change; starting from a fresh one");
        MySavedData = FreshRecord();
    }
    // Each change gets its own stamp, because CloudIsNewer takes equal stamps to mean the same
    // change.
    MySavedData.TimeStamp = GetCurrentTimeStamp();
    change(MySavedData);
    Store(MySavedData, Application::Now());
}

int GameServices::GetUserCoins() {
    return LoadRecord() ? MySavedData.UserCoins : 0;
}

// The amount is the whole new balance, not a difference. The upload follows Change because it
// sends the stored record.
void GameServices::SaveUserCoins(int amount) {
    Change([&](SavedData& d) { d.UserCoins = amount; });
    AttemptCloudSave();
    UnlockCoinsAchievements(amount);
}

int GameServices::GetBestClassicScore() {
    return LoadRecord() ? MySavedData.BestClassicScore : 0;
}
int GameServices::GetBestFlipScore() {
    return LoadRecord() ? MySavedData.BestFlipScore : 0;
}
int GameServices::GetBestProScore() {
    return LoadRecord() ? MySavedData.BestProScore : 0;
}
int GameServices::GetBestTimerScore() {
    return LoadRecord() ? MySavedData.BestTimerScore : 0;
}

// The score is stored without being compared with the old one, so the caller decides that it is a
// best; a lower value would lower the record. No upload is started here, so the cloud receives the
// score with a later AttemptCloudSave. The other three setters work the same way.
void GameServices::SetBestClassicScore(int score) {
    Change([&](SavedData& d) { d.BestClassicScore = score; });
    PostToLeaderboard(score, 0);
    UnlockClassicAchievements(score);
}
void GameServices::SetBestFlipScore(int score) {
    Change([&](SavedData& d) { d.BestFlipScore = score; });
    PostToLeaderboard(score, 1);
    UnlockFlipAchievements(score);
}
void GameServices::SetBestProScore(int score) {
    Change([&](SavedData& d) { d.BestProScore = score; });
    PostToLeaderboard(score, 2);
    UnlockProAchievements(score);
}
void GameServices::SetBestTimerScore(int score) {
    Change([&](SavedData& d) { d.BestTimerScore = score; });
    PostToLeaderboard(score, 3);
    UnlockTimerAchievements(score);
}

void GameServices::AddOwnedSkin(const std::string& skinId, int skinPrice) {
    // Ownership and price go into one Change, so a single write holds both and neither is stored
    // without the other. Adding "7" to "0" gives "0|7".
    Change([&](SavedData& d) {
        d.SkinsOwned += "|" + skinId;
        d.UserCoins = SaturatingSub(d.UserCoins, skinPrice);
    });
    // Counted before the calls below, since AttemptCloudSave and listeners using the getters can
    // reload MySavedData. The default skin counts too: "0|7" makes 2.
    const int owned = static_cast<int>(SplitIdList(MySavedData.SkinsOwned).size());
    AttemptCloudSave();
    OnSkinAcquired.Raise();
    UnlockSkinsAchievements(owned);
}

bool GameServices::GetSkinsOwnedStatus(const std::string& skinId) {
    return LoadRecord() && IdListContains(MySavedData.SkinsOwned, skinId);
}

void GameServices::UnlockMode(int modeId, int modePrice) {
    // As with skins, the new mode and its price are stored in the same write.
    Change([&](SavedData& d) {
        d.ActiveGameModes += "|" + std::to_string(modeId);
        d.UserCoins = SaturatingSub(d.UserCoins, modePrice);
    });
    AttemptCloudSave();
    OnModeUnlocked.Raise();
    UnlockModeAchievements(modeId);
}

std::vector<std::string> GameServices::GetActiveModes() {
    if (!LoadRecord()) {
        return {"0"};
    }
    return SplitIdList(MySavedData.ActiveGameModes);
}

std::string GameServices::GetCurrentTimeStamp() {
    using namespace std::chrono;
    const system_clock::time_point now = Application::Now();
    const std::tm local = Application::ToLocal(now);
    // Ten-thousandths of the second, cut off rather than rounded.
    const auto sinceSecond = now.time_since_epoch() - floor<seconds>(now.time_since_epoch());
    const long tenThousandths =
        static_cast<long>(duration_cast<microseconds>(sinceSecond).count() / 100);
    char buf[64];
    // Zero padding fixes the width at 18 digits, which StampInstant relies on when it cuts fields
    // by position. A local time of 03:04:05.06789 ends the stamp with 0304050678.
    std::snprintf(buf, sizeof(buf), "%04d%02d%02d%02d%02d%02d%04ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  tenThousandths);
    return buf;
}

double GameServices::ConvertToDouble(const std::string& str) {
    // strtod reads the longest numeric start and ignores the rest, so "12abc" gives 12 and "abc"
    // gives 0. A result of 0 does not tell a real zero from text that is no number.
    return std::strtod(str.c_str(), nullptr);
}

std::vector<std::uint8_t> GameServices::ToBytes(std::string_view source) {
    return std::vector<std::uint8_t>(source.begin(), source.end());
}

std::string GameServices::FromBytes(const std::vector<std::uint8_t>& bytes) {
    std::size_t skip = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        skip = 3;  // a byte-order mark is not part of the text
    }
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

// ---------------------------------------------------------------- network time

std::shared_ptr<const NetworkTimeAnswer> GameServices::GetNistTime() {
    GameEnvironment& env = GameEnvironment::Get();
    const Settings& s = env.settings();
    return env.networkTime().Ask(s.TimeServerUrl(),
                                 std::chrono::milliseconds(s.TimeServerTimeoutMs()));
}

// ---------------------------------------------------------------- cloud copy

void GameServices::OnLoginSuccess() {
    LoadGameFromCloud();
}

void GameServices::OnLoginUnsuccess() {
    CheckLocalData();
}

void GameServices::LoadGameFromCloud() {
    if (Platform().IsSignedIn()) {
        // Reset here and not in OpenSavedGame, because SetAsideCloudCopy reopens through that
        // method; a reset there would cancel the MAX_SET_ASIDE limit.
        setAsideThisLoad_ = 0;
        OpenSavedGame();
    }
}

void GameServices::OpenSavedGame() {
    // The answer may come after this component is gone, so the callback holds an ObjectRef and
    // tests it instead of capturing this. The other platform callbacks that touch the service do
    // the same.
    ObjectRef<GameServices> self(this);
    Platform().OpenSavedGame(std::string(CLOUD_SAVE_NAME), CLOUD_POLICY,
                             [self](const SavedGameOpened& opened) {
                                 if (self) {
                                     self->OpenSavedGameCallback(opened);
                                 }
                             });
}

void GameServices::NoteSetAside(const std::vector<std::string>& keptAs) {
    for (const std::string& place : keptAs) {
        Tell("A saved game that could not be read was kept as " + place + ".");
    }
}

void GameServices::OpenSavedGameCallback(const SavedGameOpened& opened) {
    NoteSetAside(opened.setAside);
    if (opened.result.error.empty() && opened.result.Ok()) {
        Log::Info("Saved game opened successfully!");
        // The handle and the save time must be in place before the read starts: the merge dates
        // the cloud copy by cloudSavedAt_, and setting an unreadable copy aside needs MySavedGame.
        // The handle is also reused by later uploads.
        MySavedGame = opened.handle;
        cloudSavedAt_ = opened.metadata.savedAt;
        ReadSavedGame(opened.handle);
    } else {
        Log::Info("Open saved game failed with error: " + opened.result.error);
        CheckLocalData();
    }
}

void GameServices::ReadSavedGame(std::uint64_t savedGame) {
    // A handle that is no longer open still has to end the boot, so this path also goes to the
    // local record.
    if (!Platform().IsOpen(savedGame)) {
        Log::Info("You must open the saved game before reading its data.");
        CheckLocalData();
        return;
    }
    ObjectRef<GameServices> self(this);
    Platform().ReadSavedGame(savedGame, [self](const SavedGameRead& read) {
        if (self) {
            self->ReadCompleted(read);
        }
    });
}

void GameServices::ReadCompleted(const SavedGameRead& read) {
    if (read.result.error.empty() && read.result.Ok()) {
        Log::Info("Saved game data has been retrieved successfully!");
        // A successful read can bring no bytes, as when nothing was ever committed. That is not
        // damage, so nothing is set aside and the local record is used.
        if (!read.data.empty()) {
            MergeCloudData(read.data);
        } else {
            Log::Info("The saved game has no data!");
            CheckLocalData();
        }
    } else {
        Log::Info("Reading saved game data failed with error: " + read.result.error);
        CheckLocalData();
    }
}

// Settles which record stays under SAVE_KEY. The winner is taken whole, with no mixing of fields:
// the cloud copy wins if the local record is absent or damaged, or if CloudIsNewer says so;
// otherwise the stored record is left alone.
void GameServices::MergeCloudData(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    std::optional<SavedData> cloud = SavedData::FromJson(FromBytes(bytes), &error);
    // A copy that parses but has a malformed stamp is handled as unreadable, because the stamp is
    // needed to recognise the same change and may be needed to date the copy.
    if (cloud && !cloud->HasWellFormedTimeStamp()) {
        error = "its time stamp is not 18 digits";
        cloud.reset();
    }
    if (!cloud) {
        // It may be the only copy there is: kept aside, never written over.
        Log::Warning("the cloud copy of the progress record is not readable (" + error + ")");
        SetAsideCloudCopy();
        return;
    }
    // The platform's save time is preferred; the epoch means it gave none, and then the record's
    // own stamp is read as local time.
    const std::optional<TimePoint> cloudAt =
        cloudSavedAt_ != TimePoint{} ? cloudSavedAt_ : StampInstant(*cloud);
    const std::optional<std::string> localText = StoredText();
    std::string localError;
    const std::optional<SavedData> local =
        localText ? SavedData::FromJson(*localText, &localError) : std::nullopt;
    if (!localText) {
        Store(*cloud, cloudAt);
    } else if (!local) {
        SetDamagedRecordAside(*localText, localError);
        Store(*cloud, cloudAt);
    } else {
        MySavedData = *local;
        if (CloudIsNewer(*cloud, *local)) {
            // The cloud copy has won by now; this only decides whether the losing record deserves
            // a copy and a notice. The copy must be made before the Store below, and it keeps the
            // original text, not a rewritten form.
            if (local->HoldsMoreThan(*cloud)) {
                const std::string key = KeepCopy(ReplacedCopyKey(), *localText);
                Log::Warning(
                    "a newer cloud copy replaces progress it does not hold; kept it as \"" + key +
                    "\"");
                Tell(
                    "Newer progress from another computer was loaded. The progress it replaced "
                    "was kept as a copy.");
            }
            Store(*cloud, cloudAt);
        }
    }
    // Raised after the store holds the final record, since listeners read it from there. The
    // unreadable-cloud path returned earlier and raises the event through its own route.
    OnBootDataLoaded.Raise();
}

bool GameServices::CloudIsNewer(const SavedData& cloud, const SavedData& local) {
    if (cloud.TimeStamp == local.TimeStamp) {
        return false;  // our own copy, or one made from it: the same change
    }
    // Applies only when the local record has progress. If neither has any, the moments below
    // decide.
    if (!cloud.HasProgress() && local.HasProgress()) {
        return false;  // a fresh install somewhere else, not newer progress
    }
    const std::optional<TimePoint> cloudAt =
        Plausible(cloudSavedAt_ != TimePoint{} ? cloudSavedAt_ : StampInstant(cloud));
    const std::optional<TimePoint> localAt = Plausible(StoredInstant(local));
    // A cloud copy without a plausible moment loses. If only the local moment is missing or
    // implausible, such as one three days ahead, the cloud copy wins. With both present it must be
    // strictly later: 10:00 beats 09:59, while a tie keeps the local record.
    return cloudAt && (!localAt || *cloudAt > *localAt);
}

void GameServices::SetAsideCloudCopy() {
    // The count rises only when there is a handle to set aside. Eight copies are set aside in one
    // load; the ninth makes the count 9, which exceeds the limit, and boot goes on locally.
    if (MySavedGame == 0 || ++setAsideThisLoad_ > MAX_SET_ASIDE) {
        CheckLocalData();
        return;
    }
    ObjectRef<GameServices> self(this);
    Platform().SetAsideSavedGame(MySavedGame, [self](const SavedGameSetAside& done) {
        if (!self) {
            return;
        }
        if (!done.result.Ok()) {
            Log::Warning("the unreadable cloud copy could not be set aside: " + done.result.error);
            self->CheckLocalData();
            return;
        }
        // Forgotten before reopening, so that no upload writes through the handle of the copy just
        // set aside.
        self->MySavedGame = 0;
        self->NoteSetAside({done.keptAs});
        // Another version may be readable; the boot load ends there or in CheckLocalData.
        self->OpenSavedGame();
    });
}

// Runs in one or two passes. With an open handle it uploads at once; otherwise it asks for the
// saved game, and WriteSaveGameCallback calls it again once the handle is there. Signed out, it
// does nothing and queues nothing.
void GameServices::AttemptCloudSave() {
    if (writesHeld_) {
        return;
    }
    GameServicesPlatform& p = Platform();
    if (!p.IsSignedIn()) {
        return;
    }
    if (MySavedGame != 0 && p.IsOpen(MySavedGame)) {
        if (!LoadRecord()) {
            return;
        }
        // The player's display name goes into this copy only, so the local record keeps its own
        // UserId. The time stamp is unchanged, which lets the next merge see both as the same
        // change.
        SavedData copy = MySavedData;
        copy.UserId = p.DisplayName().value_or(std::string(LOCAL_USER_ID));
        WriteSavedGame(MySavedGame, ToBytes(copy.ToJson()));
        return;
    }
    ObjectRef<GameServices> self(this);
    p.OpenSavedGame(std::string(CLOUD_SAVE_NAME), CLOUD_POLICY,
                    [self](const SavedGameOpened& opened) {
                        if (self) {
                            self->WriteSaveGameCallback(opened);
                        }
                    });
}

void GameServices::WriteSaveGameCallback(const SavedGameOpened& opened) {
    NoteSetAside(opened.setAside);
    if (opened.result.error.empty() && opened.result.Ok()) {
        MySavedGame = opened.handle;
        // The second pass reloads the record, so changes stored while the saved game was opening
        // are uploaded too. If opening failed, the upload is dropped and the local record stays as
        // it is.
        AttemptCloudSave();
    }
}

void GameServices::WriteSavedGame(std::uint64_t savedGame, const std::vector<std::uint8_t>& data) {
    GameServicesPlatform& p = Platform();
    if (!p.IsOpen(savedGame)) {
        Log::Info("You must open the saved game before writing to it.");
        return;
    }
    // The callback only logs and captures nothing, so it needs no ObjectRef. A failed commit is
    // not repeated here.
    p.CommitSavedGame(savedGame, data, "Highrise progress", std::chrono::milliseconds(0),
                      [](const ServiceResult& r) {
                          if (r.error.empty() && r.Ok()) {
                              Log::Info("Saved game data has been written successfully!");
                          } else {
                              Log::Info("Writing saved game data failed with error: " + r.error);
                          }
                      });
}

// ---------------------------------------------------------------- achievements

std::span<const AchievementRule> GameServices::AchievementRules() {
    return ACHIEVEMENTS;
}

void GameServices::Unlock(std::string_view name) {
    if (writesHeld_) {
        return;
    }
    GameServicesPlatform& p = Platform();
    const std::string id = GameEnvironment::Get().settings().PlatformId(name);
    // Every check sends its unlocks again; only the first that the platform confirms for an
    // achievement it did not hold is news for the player.
    const std::vector<AchievementState> held = p.Achievements();
    // Either source is enough: announced_ holds names confirmed during this object's life, and the
    // platform's list shows by id what was unlocked before.
    const bool known =
        announced_.contains(name) || std::ranges::any_of(held, [&](const AchievementState& a) {
            return a.id == id && a.unlocked;
        });
    if (known) {
        p.UnlockAchievement(id);
        return;
    }
    // The callback gets its own string because the view passed in may not outlive the wait for the
    // answer.
    p.UnlockAchievement(id, [self = ObjectRef<GameServices>(this),
                             name = std::string(name)](const ServiceResult& r) {
        if (GameServices* s = self.Get(); s != nullptr && r.Ok()) {
            s->Announce(name);
        }
    });
}

void GameServices::Announce(const std::string& name) {
    // Several requests for one achievement can be under way before the first is confirmed. The
    // insert succeeds only once per name, so later confirmations add no second entry.
    if (announced_.insert(name).second) {
        Log::Info("achievement won: " + name);
        achievementNews_.push_back(name);
    }
}

std::optional<std::string> GameServices::NextAchievementNews() const {
    if (achievementNews_.empty()) {
        return std::nullopt;
    }
    return achievementNews_.front();
}

void GameServices::DropAchievementNews(std::string_view name) {
    // Looks the name up instead of taking the front, so news that arrives in the meantime is not
    // dropped by mistake. A name that is not queued is ignored.
    if (const auto it = std::ranges::find(achievementNews_, name); it != achievementNews_.end()) {
        achievementNews_.erase(it);
    }
}

// Sends every threshold reached, not just the highest: a combo of 7 unlocks the rows for 3 and 6,
// then stops at 9. Unlock sorts out which are new.
void GameServices::Cascade(AchievementGoal goal, int value) {
    // Within a goal the table runs from the lowest threshold up: the first one missed ends it.
    for (const AchievementRule& r : ACHIEVEMENTS) {
        if (r.Goal != goal) {
            continue;
        }
        if (value < r.Threshold) {
            break;
        }
        Unlock(r.Name);
    }
}

void GameServices::UnlockComboAchievements(int value) {
    Cascade(Goal::Combo, value);
}
void GameServices::UnlockClassicAchievements(int score) {
    Cascade(Goal::ClassicBest, score);
}
void GameServices::UnlockFlipAchievements(int score) {
    Cascade(Goal::FlipBest, score);
}
void GameServices::UnlockProAchievements(int score) {
    Cascade(Goal::ProBest, score);
}
void GameServices::UnlockTimerAchievements(int score) {
    Cascade(Goal::TimerBest, score);
}
void GameServices::UnlockCoinsAchievements(int amount) {
    Cascade(Goal::Coins, amount);
}
void GameServices::UnlockSkinsAchievements(int skinCount) {
    Cascade(Goal::Skins, skinCount);
}
// Uses equality in place of Cascade, because mode ids are not amounts: unlocking mode 3 must not
// also win the rows for modes 1 and 2. Mode 0 matches no row.
void GameServices::UnlockModeAchievements(int modeId) {
    for (const AchievementRule& r : ACHIEVEMENTS) {
        if (r.Goal == Goal::Mode && r.Threshold == modeId) {
            Unlock(r.Name);
        }
    }
}
void GameServices::UnlockRateAchievement() {
    for (const AchievementRule& r : ACHIEVEMENTS) {
        if (r.Goal == Goal::Rate) {
            Unlock(r.Name);
        }
    }
}

// Without a readable record the scores and coins count as 0 and the skins as 1. Combo, Mode and
// Rate return nothing, which callers must keep apart from a progress of 0.
std::optional<int> GameServices::GoalProgress(AchievementGoal goal) {
    switch (goal) {
        case Goal::ClassicBest:
            return GetBestClassicScore();
        case Goal::FlipBest:
            return GetBestFlipScore();
        case Goal::ProBest:
            return GetBestProScore();
        case Goal::TimerBest:
            return GetBestTimerScore();
        case Goal::Coins:
            return GetUserCoins();
        case Goal::Skins:
            // As the skin checks count them: the default skin is one.
            return LoadRecord() ? static_cast<int>(SplitIdList(MySavedData.SkinsOwned).size()) : 1;
        case Goal::Combo:
        case Goal::Mode:
        case Goal::Rate:
            break;
    }
    return std::nullopt;
}

const char* GameServices::LeaderboardName(int gameModeId) {
    return gameModeId >= 0 && gameModeId <= 3 ? LEADERBOARDS[gameModeId] : nullptr;
}

void GameServices::PostToLeaderboard(int score, int gameModeId) {
    if (writesHeld_) {
        return;
    }
    GameServicesPlatform& p = Platform();
    // A score reported while signed out is not queued for later; only the local record keeps it.
    if (!p.IsSignedIn()) {
        return;
    }
    const char* name = LeaderboardName(gameModeId);
    if (name == nullptr) {
        return;
    }
    p.ReportScore(GameEnvironment::Get().settings().PlatformId(name),
                  static_cast<std::int64_t>(score));
}

void GameServices::ShowLeaderboard(int leaderboardId) {
    GameServicesPlatform& p = Platform();
    if (!p.IsSignedIn()) {
        // The screen does not open by itself after this sign-in. Success raises the same event as
        // at boot, so OnLoginSuccess loads and merges the cloud copy, and the player has to ask
        // for the screen again. ShowAchievements behaves alike.
        p.Initialise();
        return;
    }
    if (const char* name = LeaderboardName(leaderboardId)) {
        p.ShowLeaderboard(GameEnvironment::Get().settings().PlatformId(name));
    }
}

void GameServices::ShowAchievements() {
    GameServicesPlatform& p = Platform();
    if (!p.IsSignedIn()) {
        p.Initialise();
        return;
    }
    p.ShowAchievements();
}

}  // namespace hr
