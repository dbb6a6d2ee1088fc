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

// How a platform request ended.
enum class ServiceStatus {
    Success,
    NotSignedIn,
    InvalidName,      // a saved-game, leaderboard or achievement name that is not a SafeName
    InvalidArgument,  // e.g. a step count below one
    NotOpen,          // a saved-game handle that is not (or no longer) open
    IoError,
};

// The outcome of one request: a status and, on failure, a message.
struct ServiceResult {
    // Success, or what went wrong.
    ServiceStatus status = ServiceStatus::Success;
    std::string error;  // empty on success

    // Whether the request succeeded.
    bool Ok() const { return status == ServiceStatus::Success; }
};

// Called on a later frame with a request's outcome.
using Completion = std::function<void(const ServiceResult&)>;

// How to choose when the cloud folder holds more than one version of a saved game (for
// example one written on another computer beside ours).
enum class ConflictPolicy {
    LongestPlaytime,    // the version played longest; ties go to the most recent
    MostRecentlySaved,  // the version saved last
    UseOriginal,        // this computer's own version; the most recent when it has none
};

// Names one open saved game.
using SavedGameHandle = std::uint64_t;  // 0 is never a valid handle

// What the platform keeps beside a saved game's bytes.
struct SavedGameMetadata {
    // Free text the game gave at the commit.
    std::string description;
    // Play time the game reported at the commit.
    std::chrono::milliseconds playedTime{0};
    // When the version was committed; the epoch when unknown.
    std::chrono::system_clock::time_point savedAt{};
};

// The answer to OpenSavedGame.
struct SavedGameOpened {
    // Whether the open succeeded.
    ServiceResult result;
    // The open saved game on success; 0 otherwise.
    SavedGameHandle handle = 0;
    // Of the chosen version; default when the game has never been saved.
    SavedGameMetadata metadata;
    // True when no version existed yet.
    bool isNew = true;
    // Versions found in the cloud folder; more than one means a conflict was resolved.
    int versionCount = 0;
    // Unreadable versions the open found and moved out of the way (where each was kept), so
    // that no commit writes over them.
    std::vector<std::string> setAside;
};

// The answer to SetAsideSavedGame.
struct SavedGameSetAside {
    // Whether the version was moved aside.
    ServiceResult result;
    std::string keptAs;  // where the version was kept
};

// The answer to ReadSavedGame.
struct SavedGameRead {
    // Whether the read succeeded.
    ServiceResult result;
    // The saved bytes; empty for a new game.
    std::vector<std::uint8_t> data;
};

// One achievement as the platform records it.
struct AchievementState {
    // Its platform id.
    std::string id;
    // Whether it has been unlocked.
    bool unlocked = false;
    // Steps made so far (incremental ones).
    int currentSteps = 0;
    int totalSteps = 0;  // 0 for an achievement that is not incremental
    // Progress, 0 to 100.
    double percent = 0.0;
    // When it was unlocked; the epoch while locked.
    std::chrono::system_clock::time_point unlockedAt{};
};

// One line of a leaderboard.
struct LeaderboardEntry {
    // The player's display name.
    std::string player;
    // The score posted.
    std::int64_t score = 0;
    // When it was posted.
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
    // Whether Initialise has run (whatever its outcome).
    virtual bool IsInitialised() const = 0;
    // Whether a player is signed in now.
    virtual bool IsSignedIn() const = 0;
    // Signs the player out; later requests fail with NotSignedIn.
    virtual void SignOut() = 0;

    // Nothing when signed out or when the platform has no such detail for the player.
    virtual std::optional<std::string> DisplayName() const = 0;
    // The player's e-mail address.
    virtual std::optional<std::string> Email() const = 0;
    // A token that proves the sign-in to a game server.
    virtual std::optional<std::string> IdToken() const = 0;
    // A code a game server exchanges to act for the player.
    virtual std::optional<std::string> ServerAuthCode() const = 0;
    // Where the player's picture is, when the platform has one.
    virtual std::optional<std::string> PictureUrl() const = 0;

    // ---- saved games
    // Opens saved game `name`, picking among versions by `policy`; `done` gets a handle.
    virtual void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                               std::function<void(const SavedGameOpened&)> done) = 0;
    // Whether `handle` is open now.
    virtual bool IsOpen(SavedGameHandle handle) const = 0;
    // Reads the bytes of the version the open chose.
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
    // Unlocks it; unlocking twice is not an error.
    virtual void UnlockAchievement(const std::string& id, Completion done = {}) = 0;
    // Adds `steps` (at least 1) to an incremental achievement; unlocks it at its total.
    virtual void IncrementAchievement(const std::string& id, int steps, Completion done = {}) = 0;
    // Sets progress in percent; 100 unlocks it.
    virtual void ReportAchievementProgress(const std::string& id, double percent,
                                           Completion done = {}) = 0;
    // Every achievement the platform knows for this player.
    virtual std::vector<AchievementState> Achievements() const = 0;

    // ---- leaderboards and events
    // Posts `score` to board `boardId`; a board keeps each player's best.
    virtual void ReportScore(const std::string& boardId, std::int64_t score,
                             Completion done = {}) = 0;
    // Top entries, best first, with the date each was set.
    virtual std::vector<LeaderboardEntry> Leaderboard(const std::string& boardId) const = 0;
    // Adds `steps` to the platform's counter `id` (statistics, no reward).
    virtual void IncrementEvent(const std::string& id, int steps = 1) = 0;

    // The platform's own screens are the game's to draw: these only raise the events below.
    // An empty board id means the DefaultLeaderboardId setting; when that is empty too, the
    // event carries "" and the UI shows every board.
    virtual void ShowLeaderboard(const std::string& boardId = {}) = 0;
    // Raises OnShowAchievementsRequested.
    virtual void ShowAchievements() = 0;

    // Initialise signed a player in.
    Event<> OnSignInSucceeded;
    // Initialise could not sign a player in.
    Event<> OnSignInFailed;
    // The game should show a leaderboard (the board id, or "" for all).
    Event<std::string> OnShowLeaderboardRequested;
    // The game should show the achievements.
    Event<> OnShowAchievementsRequested;
};

}  // namespace hr
