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
    bool signInSucceeds = true;
    std::string displayName = "Ada";
    // The one saved game's bytes; none = never saved (reads as zero bytes).
    std::optional<std::vector<std::uint8_t>> cloud;
    std::string openError;
    std::string readError;
    std::string writeError;
    std::string setAsideError;
    // The saved game's save time as the platform reports it at open; the epoch = none.
    std::chrono::system_clock::time_point cloudSavedAt{};
    // What Achievements() reports: the achievements the platform already holds.
    std::vector<AchievementState> held;

    // ---- what reached it: "init", "open <name>", "read", "commit", "set aside", "unlock <id>",
    // "score <board> <n>", "board <id>", "achievements", "finish"
    std::vector<std::string> calls;
    std::vector<std::string> unlocks;
    // Every committed body, as text.
    std::vector<std::string> commits;
    // Every body set aside, as text.
    std::vector<std::string> keptAside;

    FakeGameServices();
    ~FakeGameServices() override;

    // Delivers the completions still waiting (noted as "finish").
    bool FinishPending(std::chrono::milliseconds limit) override;

    // Signed in from the start, as when the platform kept the player from an earlier launch.
    void SignInAtOnce() { signedIn_ = true; }
    int Count(const std::string& call) const;

    void Initialise() override;
    bool IsInitialised() const override { return initialised_; }
    bool IsSignedIn() const override { return signedIn_; }
    void SignOut() override;

    std::optional<std::string> DisplayName() const override;
    std::optional<std::string> Email() const override { return std::nullopt; }
    std::optional<std::string> IdToken() const override { return std::nullopt; }
    std::optional<std::string> ServerAuthCode() const override { return std::nullopt; }
    std::optional<std::string> PictureUrl() const override { return std::nullopt; }

    void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                       std::function<void(const SavedGameOpened&)> done) override;
    bool IsOpen(SavedGameHandle handle) const override;
    void ReadSavedGame(SavedGameHandle handle,
                       std::function<void(const SavedGameRead&)> done) override;
    void CommitSavedGame(SavedGameHandle handle, std::span<const std::uint8_t> data,
                         const std::string& description, std::chrono::milliseconds playedTime,
                         Completion done) override;
    void CloseSavedGame(SavedGameHandle handle) override;
    void SetAsideSavedGame(SavedGameHandle handle,
                           std::function<void(const SavedGameSetAside&)> done) override;

    void UnlockAchievement(const std::string& id, Completion done = {}) override;
    void IncrementAchievement(const std::string& id, int steps, Completion done = {}) override;
    void ReportAchievementProgress(const std::string& id, double percent,
                                   Completion done = {}) override;
    std::vector<AchievementState> Achievements() const override { return held; }

    void ReportScore(const std::string& boardId, std::int64_t score, Completion done = {}) override;
    std::vector<LeaderboardEntry> Leaderboard(const std::string&) const override { return {}; }
    void IncrementEvent(const std::string& id, int steps = 1) override;

    void ShowLeaderboard(const std::string& boardId = {}) override;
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
