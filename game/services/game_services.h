#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <span>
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

// What an achievement asks of the player: the value it tests.
enum class AchievementGoal {
    Combo,        // the combo of the run (every mode but Pro)
    ClassicBest,  // the best score of each mode
    FlipBest,
    ProBest,
    TimerBest,
    Coins,  // the coin balance
    Skins,  // owned skins, the default one included
    Mode,   // the mode just unlocked: exactly Threshold
    Rate,   // rating the game
};

// One achievement: won when its goal's value reaches Threshold (for Mode, equals it).
struct AchievementRule {
    // The achievement's name; the settings map it to a platform id.
    std::string_view Name;
    // The value it tests.
    AchievementGoal Goal;
    // The value that wins it.
    int Threshold;
};

// When the cloud copy replaces the local record (newer wins whole):
// - the moments compared are instants: the cloud copy's from its saved-game header (else its
//   time stamp read as this device's local time), the local record's as stored beside it when
//   it changed; equal time stamps are one and the same change;
// - a moment later than now plus a day is not taken as newer (nor a local one as older);
// - a copy without any progress (a fresh install's) never replaces a record that has some;
// - a replaced record that held something the copy lacks is kept under ReplacedCopyKey() and
//   the player is told.
// A cloud copy that cannot be read is set aside on the platform (the player is told where)
// and the next version, if any, is read instead.

// Owns the progress record: local reads and changes, the cloud copy and its merge at boot,
// achievements and leaderboards. Survives scene reloads.
class GameServices : public ComponentOf<GameServices>, public Singleton<GameServices> {
public:
    // Save-store key of the local record (JSON text).
    static constexpr std::string_view SAVE_KEY = "PlayerSavedData";
    // Name of the saved game that holds the cloud copy.
    static constexpr std::string_view CLOUD_SAVE_NAME = "stackgame02";
    // UserId of a record made on this device without a signed-in player.
    static constexpr std::string_view LOCAL_USER_ID = "Player";
    // Beside the record: the instant of its last change, with the time stamp it belongs to.
    static constexpr std::string_view SAVE_INSTANT_KEY = "PlayerSavedData.changedAt";

    // The record is ready to read at boot (loaded, merged or freshly made).
    static inline Event<> OnBootDataLoaded;
    // A skin was bought and stored.
    static inline Event<> OnSkinAcquired;
    // A mode was unlocked and stored.
    static inline Event<> OnModeUnlocked;

    // The record as last loaded or changed; read it through the getters.
    SavedData MySavedData;
    std::uint64_t MySavedGame = 0;  // the open cloud saved game, 0 = none

    // While held (a replay plays), the record is not changed and nothing is sent: no save,
    // cloud write, achievement or leaderboard score.
    void SetWritesHeld(bool held) { writesHeld_ = held; }
    // Whether writes are held (SetWritesHeld).
    bool WritesHeld() const { return writesHeld_; }

    // Claims the single service (a later copy removes itself) and listens for sign-in.
    void Awake() override;
    // Loads the cloud copy when signed in; otherwise starts the sign-in.
    void Start() override;
    // Stops listening for sign-in and gives up the single service.
    void OnDestroy() override;

    // ---- the local record
    // Boot without a cloud copy: keeps a readable local record, else starts a fresh one.
    void CheckLocalData();
    // Stores a fresh record (no coins, skin 0, Classic only) and raises OnBootDataLoaded.
    void CreateInitialData();
    // The wallet; 0 when there is no readable record.
    int GetUserCoins();
    // Stores the wallet, saves to the cloud and checks the coin achievements.
    void SaveUserCoins(int amount);
    // The best Classic score; 0 when there is no readable record.
    int GetBestClassicScore();
    // The best Flip score; 0 when there is no readable record.
    int GetBestFlipScore();
    // The best Pro score; 0 when there is no readable record.
    int GetBestProScore();
    // The best Timer score; 0 when there is no readable record.
    int GetBestTimerScore();
    // Stores a new Classic best, posts it to its leaderboard and checks achievements.
    void SetBestClassicScore(int score);
    // Stores a new Flip best, posts it to its leaderboard and checks achievements.
    void SetBestFlipScore(int score);
    // Stores a new Pro best, posts it to its leaderboard and checks achievements.
    void SetBestProScore(int score);
    // Stores a new Timer best, posts it to its leaderboard and checks achievements.
    void SetBestTimerScore(int score);
    // Records the skin as owned, takes its price from the wallet and raises OnSkinAcquired.
    void AddOwnedSkin(const std::string& skinId, int skinPrice);
    // Whether the record lists the skin as owned.
    bool GetSkinsOwnedStatus(const std::string& skinId);
    // Records the mode as unlocked, takes its price and raises OnModeUnlocked.
    void UnlockMode(int modeId, int modePrice);
    // Ids of the unlocked modes as text; just "0" (Classic) without a record.
    std::vector<std::string> GetActiveModes();
    // Now as "yyyyMMddHHmmssffff" in local time, the record's time stamp format.
    static std::string GetCurrentTimeStamp();
    // Reads a number leniently: 0 when the text is not one.
    static double ConvertToDouble(const std::string& str);
    // The text's bytes, as the saved game stores them.
    static std::vector<std::uint8_t> ToBytes(std::string_view source);
    // The saved game's bytes as text, without a leading byte-order mark.
    static std::string FromBytes(const std::vector<std::uint8_t>& bytes);

    // ---- network time
    // Asks for the time from the TimeServerUrl setting's Date header (see NetworkTime): the
    // device clock on a web error or when no server is set (then at once, without a request);
    // no time, with the reason, when the answer carries no readable date. The request never
    // holds up a frame: its answer comes on a later frame, bounded by TimeServerTimeoutMs, and
    // callers that ask while it is out share it (see NetworkClock).
    static std::shared_ptr<const NetworkTimeAnswer> GetNistTime();

    // ---- the cloud copy
    // Signed in: loads the cloud copy.
    void OnLoginSuccess();
    // Sign-in failed: goes on with the local record.
    void OnLoginUnsuccess();
    // Starts the boot load of the cloud copy when signed in.
    void LoadGameFromCloud();
    // Opens the cloud saved game; reading and merging follow on its answer.
    void OpenSavedGame();
    // Reads the open saved game and merges it; falls back to the local record.
    void ReadSavedGame(std::uint64_t savedGame);
    // Writes the local record to the cloud copy when signed in (opening it first).
    void AttemptCloudSave();
    // Commits `data` to the open saved game; failures are logged only.
    void WriteSavedGame(std::uint64_t savedGame, const std::vector<std::uint8_t>& data);

    // ---- achievements and leaderboards
    // Unlocks every combo achievement whose threshold `value` reaches.
    void UnlockComboAchievements(int value);
    // Unlocks every Classic achievement whose threshold `score` reaches.
    void UnlockClassicAchievements(int score);
    // Unlocks every Flip achievement whose threshold `score` reaches.
    void UnlockFlipAchievements(int score);
    // Unlocks every Pro achievement whose threshold `score` reaches.
    void UnlockProAchievements(int score);
    // Unlocks every Timer achievement whose threshold `score` reaches.
    void UnlockTimerAchievements(int score);
    // Unlocks every coin achievement whose threshold the wallet reaches.
    void UnlockCoinsAchievements(int amount);
    // Unlocks every collection achievement whose threshold `skinCount` reaches.
    void UnlockSkinsAchievements(int skinCount);
    // Unlocks the achievement of unlocking mode `modeId` (Flip, Pro or Timer).
    void UnlockModeAchievements(int modeId);
    // Unlocks the achievement for rating the game.
    void UnlockRateAchievement();
    // Reports `score` to the leaderboard of mode `gameModeId` when signed in.
    void PostToLeaderboard(int score, int gameModeId);
    // Asks the platform for a mode's leaderboard screen; when signed out, starts a sign-in instead.
    void ShowLeaderboard(int leaderboardId);
    // Asks the platform for the achievements screen; when signed out, starts a sign-in instead.
    void ShowAchievements();
    // The leaderboard's name for mode `gameModeId`.
    static const char* LeaderboardName(int gameModeId);  // null outside 0..3
    // Every achievement, grouped by goal, each group from its lowest threshold up.
    static std::span<const AchievementRule> AchievementRules();
    // The progress record's value that counts toward `goal`: a mode's best score, the balance
    // or the number of owned skins; nothing for the goals the record does not count.
    std::optional<int> GoalProgress(AchievementGoal goal);
    // The oldest achievement newly unlocked on the platform in this run of the game that the
    // screens have not shown yet; it stays first until DropAchievementNews.
    std::optional<std::string> NextAchievementNews() const;
    // The screens have shown it.
    void DropAchievementNews(std::string_view name);

    // Key under which a local record that no longer parses is kept for inspection.
    static std::string DamagedCopyKey();
    // Key under which a local record replaced by a newer cloud copy is kept, when it held
    // something the copy lacks.
    static std::string ReplacedCopyKey();
    // Key under which the record that a reset of the progress replaced is kept.
    static std::string ResetCopyKey();

    // Starts the progress over, as the player asked in the settings: the stored record is kept
    // under ResetCopyKey(), a fresh record takes its place and replaces the cloud copy (when
    // signed in). Returns the key of the kept copy (empty when there was no record to keep), or
    // nothing when the copy could not be written, and then nothing has changed.
    std::optional<std::string> ResetProgress();

    // What the player must be told once (a copy kept aside, progress replaced), oldest first;
    // taking them empties the list. The home screen shows them.
    std::vector<std::string> TakeNotices();
    // Adds a notice for the home screen to show.
    void Tell(std::string notice);

private:
    // A record with no progress: Classic and the first skin, no coins, no scores.
    static SavedData FreshRecord();
    void OpenSavedGameCallback(const SavedGameOpened& opened);
    void ReadCompleted(const SavedGameRead& read);
    void WriteSaveGameCallback(const SavedGameOpened& opened);
    void MergeCloudData(const std::vector<std::uint8_t>& bytes);
    bool CloudIsNewer(const SavedData& cloud, const SavedData& local);
    // An unreadable cloud copy goes aside on the platform, then the boot load reads on.
    void SetAsideCloudCopy();
    void NoteSetAside(const std::vector<std::string>& keptAs);
    // The stored record's text whatever kind of value holds it; nothing when absent.
    std::optional<std::string> StoredText();
    // Loads the stored record into MySavedData; false when it is absent or damaged.
    bool LoadRecord();
    // Saves the record, and the instant of its change when known.
    void Store(const SavedData& data, std::optional<std::chrono::system_clock::time_point> at);
    std::optional<std::chrono::system_clock::time_point> StoredInstant(const SavedData& local);
    // Saves `text` under `base`, or base-2, base-3... when taken; returns the key used.
    std::string KeepCopy(const std::string& base, const std::string& text);
    // Keeps a copy of a stored record that no longer parses, so nothing is lost silently.
    void SetDamagedRecordAside(const std::string& text, const std::string& why);
    template <typename F>
    void Change(F&& change);
    void Unlock(std::string_view name);
    void Cascade(AchievementGoal goal, int value);
    // The platform confirmed the unlock of an achievement it did not hold before.
    void Announce(const std::string& name);
    GameServicesPlatform& Platform();

    Subscription signedIn_;
    Subscription signInFailed_;
    // The opened cloud copy's save time from the platform; the epoch when it gave none.
    std::chrono::system_clock::time_point cloudSavedAt_{};
    int setAsideThisLoad_ = 0;
    bool writesHeld_ = false;
    std::vector<std::string> notices_;
    std::deque<std::string> achievementNews_;
    std::set<std::string, std::less<>> announced_;
};

}  // namespace hr
