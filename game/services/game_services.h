#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "game/services/network_time.h"
#include "game/services/saved_data.h"

namespace hr {

class GameServicesPlatform;
struct SavedGameOpened;
struct SavedGameRead;
struct ServiceResult;

// Owns the progress record: local reads and changes, the cloud copy and its merge at boot,
// achievements and leaderboards. Survives scene reloads.
class GameServices : public ComponentOf<GameServices>, public Singleton<GameServices> {
public:
    static constexpr std::string_view SAVE_KEY = "PlayerSavedData";
    static constexpr std::string_view CLOUD_SAVE_NAME = "stackgame02";
    static constexpr std::string_view LOCAL_USER_ID = "Player";

    static inline Event<> OnBootDataLoaded;
    static inline Event<> OnSkinAcquired;
    static inline Event<> OnModeUnlocked;

    SavedData MySavedData;
    std::uint64_t MySavedGame = 0;  // the open cloud saved game, 0 = none

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- the local record
    void CheckLocalData();
    void CreateInitialData();
    int GetUserCoins();
    void SaveUserCoins(int amount);
    int GetBestClassicScore();
    int GetBestFlipScore();
    int GetBestProScore();
    int GetBestTimerScore();
    void SetBestClassicScore(int score);
    void SetBestFlipScore(int score);
    void SetBestProScore(int score);
    void SetBestTimerScore(int score);
    void AddOwnedSkin(const std::string& skinId, int skinPrice);
    bool GetSkinsOwnedStatus(const std::string& skinId);
    void UnlockMode(int modeId, int modePrice);
    std::vector<std::string> GetActiveModes();
    static std::string GetCurrentTimeStamp();
    static double ConvertToDouble(const std::string& str);
    static std::vector<std::uint8_t> ToBytes(std::string_view source);
    static std::string FromBytes(const std::vector<std::uint8_t>& bytes);

    // ---- network time
    // The time from the TimeServerUrl setting's Date header (see NetworkTime): the device
    // clock on a web error or when no server is set; no time, with the reason, when the answer
    // carries no readable date. Blocks the frame for at most TimeServerTimeoutMs.
    static NetworkTimeResult GetNistTime();

    // ---- the cloud copy
    void OnLoginSuccess();
    void OnLoginUnsuccess();
    void LoadGameFromCloud();
    void OpenSavedGame();
    void ReadSavedGame(std::uint64_t savedGame);
    void AttemptCloudSave();
    void WriteSavedGame(std::uint64_t savedGame, const std::vector<std::uint8_t>& data);

    // ---- achievements and leaderboards
    void UnlockComboAchievements(int value);
    void UnlockClassicAchievements(int score);
    void UnlockFlipAchievements(int score);
    void UnlockProAchievements(int score);
    void UnlockTimerAchievements(int score);
    void UnlockCoinsAchievements(int amount);
    void UnlockSkinsAchievements(int skinCount);
    void UnlockModeAchievements(int modeId);
    void UnlockRateAchievement();
    void PostToLeaderboard(int score, int gameModeId);
    void ShowLeaderboard(int leaderboardId);
    void ShowAchievements();
    static const char* LeaderboardName(int gameModeId);  // null outside 0..3

    // Key under which a local record that no longer parses is kept for inspection.
    static std::string DamagedCopyKey();

private:
    void OpenSavedGameCallback(const SavedGameOpened& opened);
    void ReadCompleted(const SavedGameRead& read);
    void WriteSaveGameCallback(const SavedGameOpened& opened);
    void MergeCloudData(const std::vector<std::uint8_t>& bytes);
    // Loads the stored record into MySavedData; false when it is absent or damaged.
    bool LoadRecord();
    void Store(const SavedData& data);
    // Keeps a copy of a stored record that no longer parses, so nothing is lost silently.
    void SetDamagedRecordAside(const std::string& text, const std::string& why);
    template <typename F>
    void Change(F&& change);
    void Unlock(std::string_view name);
    GameServicesPlatform& Platform();

    Subscription signedIn_;
    Subscription signInFailed_;
};

}  // namespace hr
