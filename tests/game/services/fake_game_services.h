#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/game_services_platform.h"
#include "engine/platform/job_queue.h"

namespace hr::test {

// An in-memory game-services platform that answers as told and writes down every request in
// order. Completions arrive on the next frame, as the real platforms deliver them.
class FakeGameServices final : public GameServicesPlatform {
public:
    // ---- how it answers
    // Whether the sign-in after Initialise succeeds.
    bool signInSucceeds = true;
    // The player's name while signed in.
    std::string displayName = "Ada";
    // The one saved game's bytes; none = never saved (reads as zero bytes).
    std::optional<std::vector<std::uint8_t>> cloud;
    // An error for opens to fail with; empty: they succeed (when signed in).
    std::string openError;
    // An error for reads to fail with.
    std::string readError;
    // An error for commits to fail with.
    std::string writeError;
    // An error for set-asides to fail with.
    std::string setAsideError;
    // The saved game's save time as the platform reports it at open; the epoch = none.
    std::chrono::system_clock::time_point cloudSavedAt{};
    // What Achievements() reports: the achievements the platform already holds.
    std::vector<AchievementState> held;

    // ---- what reached it: "init", "open <name>", "read", "commit", "set aside", "unlock <id>",
    // "increment <id> <steps>", "progress <id>", "score <board> <n>", "event <id>",
    // "board <id>", "achievements", "finish"
    std::vector<std::string> calls;
    // The ids of every unlock asked for, in order.
    std::vector<std::string> unlocks;
    // Every committed body, as text.
    std::vector<std::string> commits;
    // Every body set aside, as text.
    std::vector<std::string> keptAside;

    // Signed out, with no saved game.
    FakeGameServices();
    ~FakeGameServices() override;

    // Delivers the completions still waiting (noted as "finish").
    bool FinishPending(std::chrono::milliseconds limit) override;

    // Signed in from the start, as when the platform kept the player from an earlier launch.
    void SignInAtOnce() { signedIn_ = true; }
    // How many times `call` reached it, word for word.
    int Count(const std::string& call) const;

    // Signs in (or fails to, by signInSucceeds) on the next frame.
    void Initialise() override;
    // Whether Initialise was called.
    bool IsInitialised() const override { return initialised_; }
    // Whether the sign-in succeeded and no sign-out came since.
    bool IsSignedIn() const override { return signedIn_; }
    // Signs out at once and closes every handle.
    void SignOut() override;

    // displayName while signed in.
    std::optional<std::string> DisplayName() const override;
    // None.
    std::optional<std::string> Email() const override { return std::nullopt; }
    // None.
    std::optional<std::string> IdToken() const override { return std::nullopt; }
    // None.
    std::optional<std::string> ServerAuthCode() const override { return std::nullopt; }
    // None.
    std::optional<std::string> PictureUrl() const override { return std::nullopt; }

    // Opens the one saved game whatever its name (new when `cloud` is none); the policy is
    // ignored.
    void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                       std::function<void(const SavedGameOpened&)> done) override;
    // Whether the handle is open.
    bool IsOpen(SavedGameHandle handle) const override;
    // Answers with `cloud`'s bytes.
    void ReadSavedGame(SavedGameHandle handle,
                       std::function<void(const SavedGameRead&)> done) override;
    // Puts the bytes in `cloud`, keeps a copy in `commits` and closes the handle.
    void CommitSavedGame(SavedGameHandle handle, std::span<const std::uint8_t> data,
                         const std::string& description, std::chrono::milliseconds playedTime,
                         Completion done) override;
    // Closes the handle; not noted in `calls`.
    void CloseSavedGame(SavedGameHandle handle) override;
    // Moves `cloud` to `keptAside`, leaving no saved game, and closes the handle.
    void SetAsideSavedGame(SavedGameHandle handle,
                           std::function<void(const SavedGameSetAside&)> done) override;

    // Notes the unlock; answers with success while signed in.
    void UnlockAchievement(const std::string& id, Completion done = {}) override;
    // Notes the increment; never answers.
    void IncrementAchievement(const std::string& id, int steps, Completion done = {}) override;
    // Notes the progress; never answers.
    void ReportAchievementProgress(const std::string& id, double percent,
                                   Completion done = {}) override;
    // `held`, whatever reached it since.
    std::vector<AchievementState> Achievements() const override { return held; }

    // Notes the score; never answers.
    void ReportScore(const std::string& boardId, std::int64_t score, Completion done = {}) override;
    // No board holds any entry.
    std::vector<LeaderboardEntry> Leaderboard(const std::string&) const override { return {}; }
    // Notes the event.
    void IncrementEvent(const std::string& id, int steps = 1) override;

    // Notes the request; shows nothing.
    void ShowLeaderboard(const std::string& boardId = {}) override;
    // Notes the request; shows nothing.
    void ShowAchievements() override;

private:
    void Later(std::function<void()> job);
    static ServiceResult Result(const std::string& error);

    bool initialised_ = false;
    bool signedIn_ = false;
    SavedGameHandle lastHandle_ = 0;
    std::map<SavedGameHandle, bool> open_;
    // Completions, one frame later.
    std::unique_ptr<JobQueue> jobs_ = JobQueue::Make(JobMode::FrameSteps);
};

}  // namespace hr::test
