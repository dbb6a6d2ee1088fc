#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace hr {

enum class ServiceStatus {
    Success,
    NotSignedIn,
    InvalidName,      // a saved-game, leaderboard or achievement name that is not a SafeName
    InvalidArgument,  // e.g. a step count below one
    NotOpen,          // a saved-game handle that is not (or no longer) open
    IoError,
};

struct ServiceResult {
    ServiceStatus status = ServiceStatus::Success;
    std::string error;  // empty on success

    bool Ok() const { return status == ServiceStatus::Success; }
};

using Completion = std::function<void(const ServiceResult&)>;

// How to choose when the cloud folder holds more than one version of a saved game (for
// example one written on another computer beside ours).
enum class ConflictPolicy {
    LongestPlaytime,    // the version played longest; ties go to the most recent
    MostRecentlySaved,  // the version saved last
    UseOriginal,        // this computer's own version; the most recent when it has none
};

using SavedGameHandle = std::uint64_t;  // 0 is never a valid handle

struct SavedGameMetadata {
    std::string description;
    std::chrono::milliseconds playedTime{0};
    std::chrono::system_clock::time_point savedAt{};
};

struct SavedGameOpened {
    ServiceResult result;
    SavedGameHandle handle = 0;
    // Of the chosen version; default when the game has never been saved.
    SavedGameMetadata metadata;
    bool isNew = true;
    // Versions found in the cloud folder; more than one means a conflict was resolved.
    int versionCount = 0;
    // Unreadable versions the open found and moved out of the way (where each was kept), so
    // that no commit writes over them.
    std::vector<std::string> setAside;
};

struct SavedGameSetAside {
    ServiceResult result;
    std::string keptAs;  // where the version was kept
};

struct SavedGameRead {
    ServiceResult result;
    std::vector<std::uint8_t> data;
};

struct AchievementState {
    std::string id;
    bool unlocked = false;
    int currentSteps = 0;
    int totalSteps = 0;  // 0 for an achievement that is not incremental
    double percent = 0.0;
    std::chrono::system_clock::time_point unlockedAt{};
};

struct LeaderboardEntry {
    std::string player;
    std::int64_t score = 0;
    std::chrono::system_clock::time_point date{};
};

// The game-services platform: sign-in, cloud saved games, achievements, leaderboards and
// events. Every completion and sign-in notification arrives on a later frame, never inside the
// call that caused it.
class GameServicesPlatform {
public:
    virtual ~GameServicesPlatform() = default;

    // Before the game ends: brings every request made so far to its end, completions
    // included, and what those completions ask for in turn, for at most `limit`. False when
    // time ran out first.
    virtual bool FinishPending(std::chrono::milliseconds limit) = 0;

    // Signs in; the outcome is raised on a later frame.
    virtual void Initialise() = 0;
    virtual bool IsInitialised() const = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignOut() = 0;

    // Nothing when signed out or when the platform has no such detail for the player.
    virtual std::optional<std::string> DisplayName() const = 0;
    virtual std::optional<std::string> Email() const = 0;
    virtual std::optional<std::string> IdToken() const = 0;
    virtual std::optional<std::string> ServerAuthCode() const = 0;
    virtual std::optional<std::string> PictureUrl() const = 0;

    // ---- saved games
    virtual void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                               std::function<void(const SavedGameOpened&)> done) = 0;
    virtual bool IsOpen(SavedGameHandle handle) const = 0;
    virtual void ReadSavedGame(SavedGameHandle handle,
                               std::function<void(const SavedGameRead&)> done) = 0;
    // Writes the bytes as this computer's version and closes the handle on success.
    virtual void CommitSavedGame(SavedGameHandle handle, std::span<const std::uint8_t> data,
                                 const std::string& description,
                                 std::chrono::milliseconds playedTime, Completion done) = 0;
    // Closes without writing.
    virtual void CloseSavedGame(SavedGameHandle handle) = 0;
    // For content the game cannot read: moves the version this handle read out of the way,
    // under a dated name no later open takes for a version, and closes the handle. The version
    // is then neither used nor written over; a later open finds the next one.
    virtual void SetAsideSavedGame(SavedGameHandle handle,
                                   std::function<void(const SavedGameSetAside&)> done) = 0;

    // ---- achievements, by platform id
    virtual void UnlockAchievement(const std::string& id, Completion done = {}) = 0;
    virtual void IncrementAchievement(const std::string& id, int steps, Completion done = {}) = 0;
    virtual void ReportAchievementProgress(const std::string& id, double percent,
                                           Completion done = {}) = 0;
    virtual std::vector<AchievementState> Achievements() const = 0;

    // ---- leaderboards and events
    virtual void ReportScore(const std::string& boardId, std::int64_t score,
                             Completion done = {}) = 0;
    // Top entries, best first, with the date each was set.
    virtual std::vector<LeaderboardEntry> Leaderboard(const std::string& boardId) const = 0;
    virtual void IncrementEvent(const std::string& id, int steps = 1) = 0;

    // The platform's own screens are the game's to draw: these only raise the events below.
    // An empty board id means the DefaultLeaderboardId setting; when that is empty too, the
    // event carries "" and the UI shows every board.
    virtual void ShowLeaderboard(const std::string& boardId = {}) = 0;
    virtual void ShowAchievements() = 0;

    Event<> OnSignInSucceeded;
    Event<> OnSignInFailed;
    Event<std::string> OnShowLeaderboardRequested;
    Event<> OnShowAchievementsRequested;
};

}  // namespace hr
