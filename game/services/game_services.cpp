#include "game/services/game_services.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/store/save_store.h"
#include "game/services/game_environment.h"
#include "game/services/network_time.h"

namespace hr {
namespace {

struct Rule {
    int threshold;
    const char* name;
};
constexpr Rule COMBO_RULES[] = {{3, "Feels So Good"}, {6, "Eagle Eye"}, {9, "Combo Master"}};
constexpr Rule CLASSIC_RULES[] = {{35, "Classic Master I"},
                                  {50, "Classic Master II"},
                                  {80, "Classic Master III"},
                                  {120, "Classic Master IV"}};
constexpr Rule FLIP_RULES[] = {
    {20, "Flip Master I"}, {30, "Flip Master II"}, {50, "Flip Master III"}, {60, "Flip Master IV"}};
constexpr Rule PRO_RULES[] = {
    {10, "Pro Player I"}, {15, "Pro Player II"}, {20, "Pro Player III"}, {27, "Pro Player IV"}};
constexpr Rule TIMER_RULES[] = {{35, "Timer Master I"},
                                {60, "Timer Master II"},
                                {80, "Timer Master III"},
                                {120, "Timer Master IV"}};
constexpr Rule COIN_RULES[] = {{3000, "Coin Talks"},
                               {10000, "Get Rich"},
                               {50000, "Rich is New Superpower"},
                               {80000, "Money Rules The World"}};
constexpr Rule SKIN_RULES[] = {{5, "Eye Candy"}, {12, "Art Lover"}, {21, "Wonder World"}};

constexpr const char* LEADERBOARDS[] = {"Top Classic Mode", "Top Flip Mode", "Top Pro Mode",
                                        "Top Timer Mode"};

// How the local platform picks between versions of the cloud copy; the record's own time
// stamp decides the merge afterwards.
constexpr ConflictPolicy CLOUD_POLICY = ConflictPolicy::MostRecentlySaved;

}  // namespace

GameServicesPlatform& GameServices::Platform() {
    return GameEnvironment::Get().platform();
}

// ---------------------------------------------------------------- lifecycle

void GameServices::Awake() {
    if (!ClaimInstance(*this)) {
        return;
    }
    GameServicesPlatform& p = Platform();
    signedIn_ = p.OnSignInSucceeded.Subscribe([this] { OnLoginSuccess(); });
    signInFailed_ = p.OnSignInFailed.Subscribe([this] { OnLoginUnsuccess(); });
}

void GameServices::Start() {
    if (Instance() != this) {
        return;
    }
    if (Platform().IsSignedIn()) {
        LoadGameFromCloud();
    } else {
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

void GameServices::SetDamagedRecordAside(const std::string& text, const std::string& why) {
    SaveStore& saves = GameEnvironment::Get().saves();
    // An earlier damaged copy from the same moment is not written over either.
    const std::string base = DamagedCopyKey();
    std::string key = base;
    for (int n = 2; saves.HasKey(key); ++n) {
        key = base + "-" + std::to_string(n);
    }
    saves.SaveText(key, text);
    Log::Warning("the stored progress record could not be read (" + why + "); kept it as \"" + key +
                 "\"");
}

bool GameServices::LoadRecord() {
    const std::optional<std::string> text = GameEnvironment::Get().saves().LoadText(SAVE_KEY);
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

void GameServices::Store(const SavedData& data) {
    GameEnvironment::Get().saves().SaveText(SAVE_KEY, data.ToJson());
}

void GameServices::CheckLocalData() {
    SaveStore& saves = GameEnvironment::Get().saves();
    if (saves.HasKey(SAVE_KEY)) {
        const std::optional<std::string> text = saves.LoadText(SAVE_KEY);
        std::string error = "not text";
        if (text && SavedData::FromJson(*text, &error)) {
            OnBootDataLoaded.Raise();
            return;
        }
        SetDamagedRecordAside(text.value_or(""), error);
    }
    CreateInitialData();
}

void GameServices::CreateInitialData() {
    SavedData d;
    d.TimeStamp = GetCurrentTimeStamp();
    d.GameVersion = std::string(Application::Version());
    d.UserId = std::string(LOCAL_USER_ID);
    d.UserCoins = 0;
    d.TotalCoins = 0;
    d.BestClassicScore = d.BestFlipScore = d.BestProScore = d.BestTimerScore = 0;
    d.SkinsOwned = "0";
    d.ActiveGameModes = "0";
    MySavedData = d;
    Store(d);
    AttemptCloudSave();
    OnBootDataLoaded.Raise();
}

template <typename F>
void GameServices::Change(F&& change) {
    if (!LoadRecord()) {
        SaveStore& saves = GameEnvironment::Get().saves();
        if (saves.HasKey(SAVE_KEY)) {
            SetDamagedRecordAside(saves.LoadText(SAVE_KEY).value_or(""), "it no longer parses");
        }
        Log::Warning("no readable progress record to change; starting from a fresh one");
        MySavedData = SavedData{};
        MySavedData.GameVersion = std::string(Application::Version());
        MySavedData.UserId = std::string(LOCAL_USER_ID);
        MySavedData.ActiveGameModes = "0";
        MySavedData.SkinsOwned = "0";
    }
    MySavedData.TimeStamp = GetCurrentTimeStamp();
    change(MySavedData);
    Store(MySavedData);
}

int GameServices::GetUserCoins() {
    return LoadRecord() ? MySavedData.UserCoins : 0;
}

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
    Change([&](SavedData& d) {
        d.SkinsOwned += "|" + skinId;
        d.UserCoins -= skinPrice;
    });
    const int owned = static_cast<int>(SplitIdList(MySavedData.SkinsOwned).size());
    AttemptCloudSave();
    OnSkinAcquired.Raise();
    UnlockSkinsAchievements(owned);
}

bool GameServices::GetSkinsOwnedStatus(const std::string& skinId) {
    return LoadRecord() && IdListContains(MySavedData.SkinsOwned, skinId);
}

void GameServices::UnlockMode(int modeId, int modePrice) {
    Change([&](SavedData& d) {
        d.ActiveGameModes += "|" + std::to_string(modeId);
        d.UserCoins -= modePrice;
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
    std::snprintf(buf, sizeof(buf), "%04d%02d%02d%02d%02d%02d%04ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  tenThousandths);
    return buf;
}

double GameServices::ConvertToDouble(const std::string& str) {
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

NetworkTimeResult GameServices::GetNistTime() {
    const Settings& s = GameEnvironment::Get().settings();
    return NetworkTime(s.TimeServerUrl(), std::chrono::milliseconds(s.TimeServerTimeoutMs())).Now();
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
        OpenSavedGame();
    }
}

void GameServices::OpenSavedGame() {
    ObjectRef<GameServices> self(this);
    Platform().OpenSavedGame(std::string(CLOUD_SAVE_NAME), CLOUD_POLICY,
                             [self](const SavedGameOpened& opened) {
                                 if (self) {
                                     self->OpenSavedGameCallback(opened);
                                 }
                             });
}

void GameServices::OpenSavedGameCallback(const SavedGameOpened& opened) {
    if (opened.result.error.empty() && opened.result.Ok()) {
        Log::Info("Saved game opened successfully!");
        MySavedGame = opened.handle;
        ReadSavedGame(opened.handle);
    } else {
        Log::Info("Open saved game failed with error: " + opened.result.error);
        CheckLocalData();
    }
}

void GameServices::ReadSavedGame(std::uint64_t savedGame) {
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

void GameServices::MergeCloudData(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    std::optional<SavedData> cloud = SavedData::FromJson(FromBytes(bytes), &error);
    if (cloud && !cloud->HasWellFormedTimeStamp()) {
        error = "its time stamp is not 18 digits";
        cloud.reset();
    }
    if (!cloud) {
        // A cloud copy we cannot read must not cost the local progress: boot goes on locally.
        Log::Warning("the cloud copy of the progress record is not readable (" + error +
                     "); keeping the local record");
        CheckLocalData();
        return;
    }
    SaveStore& saves = GameEnvironment::Get().saves();
    if (!saves.HasKey(SAVE_KEY)) {
        Store(*cloud);
    } else {
        const std::optional<std::string> localText = saves.LoadText(SAVE_KEY);
        std::string localError = "not text";
        std::optional<SavedData> local =
            localText ? SavedData::FromJson(*localText, &localError) : std::nullopt;
        if (!local) {
            SetDamagedRecordAside(localText.value_or(""), localError);
            Store(*cloud);
        } else {
            MySavedData = *local;
            if (ConvertToDouble(cloud->TimeStamp) > ConvertToDouble(local->TimeStamp)) {
                Store(*cloud);
            }
        }
    }
    OnBootDataLoaded.Raise();
}

void GameServices::AttemptCloudSave() {
    GameServicesPlatform& p = Platform();
    if (!p.IsSignedIn()) {
        return;
    }
    if (MySavedGame != 0 && p.IsOpen(MySavedGame)) {
        if (!LoadRecord()) {
            return;
        }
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
    if (opened.result.error.empty() && opened.result.Ok()) {
        MySavedGame = opened.handle;
        AttemptCloudSave();
    }
}

void GameServices::WriteSavedGame(std::uint64_t savedGame, const std::vector<std::uint8_t>& data) {
    GameServicesPlatform& p = Platform();
    if (!p.IsOpen(savedGame)) {
        Log::Info("You must open the saved game before writing to it.");
        return;
    }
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

void GameServices::Unlock(std::string_view name) {
    Platform().UnlockAchievement(GameEnvironment::Get().settings().PlatformId(name));
}

namespace {
template <std::size_t N>
void Cascade(const Rule (&rules)[N], int value,
             const std::function<void(std::string_view)>& unlock) {
    for (const Rule& r : rules) {
        if (value < r.threshold) {
            break;
        }
        unlock(r.name);
    }
}
}  // namespace

void GameServices::UnlockComboAchievements(int value) {
    Cascade(COMBO_RULES, value, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockClassicAchievements(int score) {
    Cascade(CLASSIC_RULES, score, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockFlipAchievements(int score) {
    Cascade(FLIP_RULES, score, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockProAchievements(int score) {
    Cascade(PRO_RULES, score, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockTimerAchievements(int score) {
    Cascade(TIMER_RULES, score, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockCoinsAchievements(int amount) {
    Cascade(COIN_RULES, amount, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockSkinsAchievements(int skinCount) {
    Cascade(SKIN_RULES, skinCount, [this](std::string_view n) { Unlock(n); });
}
void GameServices::UnlockModeAchievements(int modeId) {
    switch (modeId) {
        case 1:
            Unlock("Perfectionist");
            break;
        case 2:
            Unlock("Time Is Coin");
            break;
        case 3:
            Unlock("More Experience");
            break;
        default:
            break;
    }
}
void GameServices::UnlockRateAchievement() {
    Unlock("Thanks For Playing");
}

const char* GameServices::LeaderboardName(int gameModeId) {
    return gameModeId >= 0 && gameModeId <= 3 ? LEADERBOARDS[gameModeId] : nullptr;
}

void GameServices::PostToLeaderboard(int score, int gameModeId) {
    GameServicesPlatform& p = Platform();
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
