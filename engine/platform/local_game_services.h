#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/platform/game_services_platform.h"
#include "engine/platform/job_queue.h"
#include "engine/platform/settings.h"

namespace hr {

// Game services kept on this computer.
//
// The player is the local user (PlayerName setting, else the system user); the Offline
// setting makes sign-in fail. Saved games are files in the cloud folder (CloudDir), one per
// computer: <cloud>/<name>/<device id>.hrsave, a JSON header line followed by the bytes, each
// written atomically. A sync tool may bring in other computers' versions; opening resolves
// them by the given policy, and the next commit replaces them all with this computer's.
// Opening moves unreadable versions aside as <file>.unreadable-<date> (never read as a
// version again); sign-in removes this computer's temporaries that a killed write left.
// Achievements, leaderboards and events live in <data dir>/game_services.json.
//
// Files are read and written on a job queue, off the frame thread (all but the state file's
// first read, when the services are made); completions follow on later frames in the order
// of the requests. A request that changes nothing (an achievement already unlocked, a score no
// better than the player's best) writes nothing, and changes made while a write of the state
// file waits go out with it.
class LocalGameServices final : public GameServicesPlatform {
public:
    // Ending of a saved-game version file.
    static constexpr std::string_view SAVE_EXTENSION = ".hrsave";
    // The file of achievements, leaderboards and events in the data folder.
    static constexpr std::string_view STATE_FILE = "game_services.json";
    // The file that keeps this computer's id in the data folder.
    static constexpr std::string_view DEVICE_ID_FILE = "device_id";
    // Larger version files are not read (Damaged).
    static constexpr std::size_t MAX_SAVE_BYTES = 16 * 1024 * 1024;
    // A larger state file is not read.
    static constexpr std::size_t MAX_STATE_BYTES = 8 * 1024 * 1024;
    // Entries a board keeps; the lowest go first.
    static constexpr std::size_t MAX_LEADERBOARD_ENTRIES = 100;
    // Put between a file's name and the date when it is set aside.
    static constexpr std::string_view SET_ASIDE_MARK = ".unreadable-";

    // One version file of a saved game as ParseSaveFile reads it.
    struct SaveFile {
        // Whether the file can be used.
        enum class Status {
            Ok,
            // Unreadable: no header, a header that is not one, or too large.
            Damaged,
            // Not the size its header says, or a format this game does not know: a sync tool
            // may still be copying it in, or a newer game wrote it.
            Incomplete,
        };
        // What the file is.
        Status status = Status::Damaged;
        std::string problem;  // why, when not Ok
        // The header's metadata, when Ok.
        SavedGameMetadata metadata;
        // The saved bytes, when Ok.
        std::vector<std::uint8_t> data;
    };
    // The text of a version file: a JSON header line, then the bytes.
    static SaveFile ParseSaveFile(std::string_view content);
    // Whether `text` reads as the state file (achievements, leaderboards, events); `error`
    // says why not.
    static bool IsReadableState(std::string_view text, std::string* error = nullptr);

    // `jobs` runs the file work; none = a worker thread whose completions go to the current
    // World's later frames.
    explicit LocalGameServices(const Settings& settings, std::unique_ptr<JobQueue> jobs = nullptr);
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;
    // Writes already asked for still land (see JobQueue).
    ~LocalGameServices() override;

    // Flushes the job queue: the files asked for are written, the completions delivered.
    bool FinishPending(std::chrono::milliseconds limit) override;

    // Signs in as the local player on the job queue (fails with the Offline setting or without
    // a cloud folder), then raises OnSignInSucceeded or OnSignInFailed.
    void Initialise() override;
    // Whether sign-in has been asked for.
    bool IsInitialised() const override;
    // Whether the last sign-in succeeded and no sign-out came since.
    bool IsSignedIn() const override;
    // Signs out at once; a sign-in still under way is dropped and open saved games close.
    void SignOut() override;

    // The local player's name while signed in.
    std::optional<std::string> DisplayName() const override;
    // None: the local player has no account.
    std::optional<std::string> Email() const override { return std::nullopt; }
    // None: there is no server to sign in to.
    std::optional<std::string> IdToken() const override { return std::nullopt; }
    // None, as IdToken.
    std::optional<std::string> ServerAuthCode() const override { return std::nullopt; }
    // None: the local player has no picture.
    std::optional<std::string> PictureUrl() const override { return std::nullopt; }

    // Reads every version in the game's cloud folder and picks one by `policy` (the browser
    // build keeps no cloud copy and refuses).
    void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                       std::function<void(const SavedGameOpened&)> done) override;
    // Whether the handle is open and not busy with a commit or a set-aside.
    bool IsOpen(SavedGameHandle handle) const override;
    // The bytes of the version chosen at open, on a later frame.
    void ReadSavedGame(SavedGameHandle handle,
                       std::function<void(const SavedGameRead&)> done) override;
    // Writes this computer's version atomically and removes the other versions seen at open
    // (unless they changed since); a failed write leaves the handle open to try again.
    void CommitSavedGame(SavedGameHandle handle, std::span<const std::uint8_t> data,
                         const std::string& description, std::chrono::milliseconds playedTime,
                         Completion done) override;
    // Forgets the handle; nothing is written.
    void CloseSavedGame(SavedGameHandle handle) override;
    // Moves the chosen version aside as unreadable, so no open reads it again.
    void SetAsideSavedGame(SavedGameHandle handle,
                           std::function<void(const SavedGameSetAside&)> done) override;

    // Unlocks and writes the state file; one already unlocked writes nothing.
    void UnlockAchievement(const std::string& id, Completion done = {}) override;
    // Adds steps; reaching the steps DefineAchievement gave unlocks it.
    void IncrementAchievement(const std::string& id, int steps, Completion done = {}) override;
    // Raises the progress (never lowers it); 100 percent unlocks.
    void ReportAchievementProgress(const std::string& id, double percent,
                                   Completion done = {}) override;
    // Every achievement the state file knows.
    std::vector<AchievementState> Achievements() const override;

    // Keeps the score when it beats the player's best; the board keeps its top entries.
    void ReportScore(const std::string& boardId, std::int64_t score, Completion done = {}) override;
    // The board's top entries, best first.
    std::vector<LeaderboardEntry> Leaderboard(const std::string& boardId) const override;
    // Adds to the event's total; dropped with a warning when not signed in.
    void IncrementEvent(const std::string& id, int steps = 1) override;

    // Raises OnShowLeaderboardRequested for the game's screen to answer (empty: the settings'
    // default board, which may be every board).
    void ShowLeaderboard(const std::string& boardId = {}) override;
    // Raises OnShowAchievementsRequested for the game's screen to answer.
    void ShowAchievements() override;

    // The local platform has no achievement list of its own: this tells it how many steps an
    // incremental achievement takes, so that increments can unlock it.
    void DefineAchievement(const std::string& id, int totalSteps);
    // The local player's best on a board.
    std::optional<std::int64_t> BestScore(const std::string& boardId) const;
    // The total of event `id`; 0 when never incremented.
    std::int64_t EventCount(const std::string& id) const;
    // Names this computer's saved-game versions; known after sign-in.
    const std::string& DeviceId() const;

private:
    struct State;
    struct Records;
    struct StateWrite;
    // Runs `job` on a later frame, after the completions of every earlier request.
    void Later(std::function<void()> job);
    void Finish(const Completion& done, ServiceResult result);
    // Success, or why a request for `name` is refused.
    ServiceResult CheckReady(const std::string& name) const;
    void LoadState();
    static bool ParseState(std::string_view text, Records& out, std::string& error);
    static std::string WriteState(const Records& records);
    // Writes the records out on the job queue, then answers `done`.
    void SaveStateLater(Completion done);
    // False when it was unlocked already.
    bool UnlockNow(const std::string& id);
    std::string PlayerForScores() const;

    Settings settings_;
    std::unique_ptr<State> state_;
    std::shared_ptr<StateWrite> stateWrite_;
    // Last: it goes first, so no completion runs while the rest is being taken apart.
    std::unique_ptr<JobQueue> jobs_;
};

}  // namespace hr
