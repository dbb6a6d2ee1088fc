/*
 * Plays the part of an online game service for tests, entirely from plain members. A request is
 * noted in `calls` (SignOut and CloseSavedGame are not) and its result and effect on the state are
 * settled at once, while its completion waits in `jobs_` for the next frame. Sign-in differs: the
 * signed-in state itself changes in the queued job. OpenSavedGame hands out the handles that
 * reading, committing and setting aside need; a successful commit or set-aside ends the handle, so
 * the caller must open again before the next one.
 */
#include "tests/game/services/fake_game_services.h"

#include <algorithm>

namespace hr::test {

FakeGameServices::FakeGameServices() = default;
FakeGameServices::~FakeGameServices() = default;

int FakeGameServices::Count(const std::string& call) const {
    return static_cast<int>(std::ranges::count(calls, call));
}

// The job runs after the calling method has returned, so its lambda must own copies of what it
// uses and not refer to that method's locals.
void FakeGameServices::Later(std::function<void()> job) {
    jobs_->Push({}, std::move(job));
}

bool FakeGameServices::FinishPending(std::chrono::milliseconds limit) {
    // Noted before the flush, so "finish" stands ahead of any request that a flushed completion
    // makes in turn.
    calls.push_back("finish");
    return jobs_->Flush(limit);
}

// Every failure becomes an IoError, "not signed in" and "not open" included, so a caller can tell
// them apart only by the text.
ServiceResult FakeGameServices::Result(const std::string& error) {
    if (error.empty()) {
        return {};
    }
    return {ServiceStatus::IoError, error};
}

void FakeGameServices::Initialise() {
    calls.push_back("init");
    initialised_ = true;
    Later([this] {
        // Read when the job runs, not when Initialise is called: a test can still change the
        // answer until that frame.
        signedIn_ = signInSucceeds;
        if (signedIn_) {
            OnSignInSucceeded.Raise();
        } else {
            OnSignInFailed.Raise();
        }
    });
}

void FakeGameServices::SignOut() {
    signedIn_ = false;
    // A handle the game still holds then fails with "not open". Completions already queued are
    // still delivered.
    open_.clear();
}

std::optional<std::string> FakeGameServices::DisplayName() const {
    return signedIn_ ? std::optional<std::string>(displayName) : std::nullopt;
}

void FakeGameServices::OpenSavedGame(const std::string& name, ConflictPolicy,
                                     std::function<void(const SavedGameOpened&)> done) {
    calls.push_back("open " + name);
    SavedGameOpened out;
    // Being signed out hides openError.
    out.result = Result(signedIn_ ? openError : "not signed in");
    if (out.result.Ok()) {
        // Counting up before use makes the first handle 1, which leaves 0 free to mean that no
        // saved game is held.
        out.handle = ++lastHandle_;
        out.isNew = !cloud.has_value();
        out.metadata.savedAt = cloudSavedAt;
        open_[out.handle] = true;
    }
    Later([done = std::move(done), out] { done(out); });
}

bool FakeGameServices::IsOpen(SavedGameHandle handle) const {
    return open_.contains(handle);
}

void FakeGameServices::ReadSavedGame(SavedGameHandle handle,
                                     std::function<void(const SavedGameRead&)> done) {
    calls.push_back("read");
    SavedGameRead out;
    out.result = Result(IsOpen(handle) ? readError : "not open");
    if (out.result.Ok() && cloud) {
        out.data = *cloud;
    }
    Later([done = std::move(done), out = std::move(out)] { done(out); });
}

void FakeGameServices::CommitSavedGame(SavedGameHandle handle, std::span<const std::uint8_t> data,
                                       const std::string&, std::chrono::milliseconds,
                                       Completion done) {
    calls.push_back("commit");
    ServiceResult result = Result(IsOpen(handle) ? writeError : "not open");
    // A failed write leaves `cloud`, `commits` and the handle as they were.
    if (result.Ok()) {
        cloud = std::vector<std::uint8_t>(data.begin(), data.end());
        commits.emplace_back(data.begin(), data.end());
        open_.erase(handle);  // a commit closes the handle, as on the real platforms
    }
    // Callers may pass no completion, and calling an empty std::function would throw.
    if (done) {
        Later([done = std::move(done), result] { done(result); });
    }
}

void FakeGameServices::CloseSavedGame(SavedGameHandle handle) {
    open_.erase(handle);
}

void FakeGameServices::SetAsideSavedGame(SavedGameHandle handle,
                                         std::function<void(const SavedGameSetAside&)> done) {
    calls.push_back("set aside");
    SavedGameSetAside out;
    out.result = Result(IsOpen(handle) ? setAsideError : "not open");
    if (out.result.Ok()) {
        // Copied before `cloud` is reset. The first body set aside is then reported as
        // "cloud/kept-1".
        const std::vector<std::uint8_t> body = cloud.value_or(std::vector<std::uint8_t>{});
        keptAside.emplace_back(body.begin(), body.end());
        cloud.reset();
        cloudSavedAt = {};
        open_.erase(handle);
        out.keptAs = "cloud/kept-" + std::to_string(keptAside.size());
    }
    Later([done = std::move(done), out] { done(out); });
}

void FakeGameServices::UnlockAchievement(const std::string& id, Completion done) {
    calls.push_back("unlock " + id);
    unlocks.push_back(id);
    if (done) {
        // The result is fixed now, so signing in before the next frame does not turn a refusal
        // into a success.
        Later([done = std::move(done), r = Result(signedIn_ ? "" : "not signed in")] { done(r); });
    }
}

void FakeGameServices::IncrementAchievement(const std::string& id, int steps, Completion) {
    calls.push_back("increment " + id + " " + std::to_string(steps));
}

void FakeGameServices::ReportAchievementProgress(const std::string& id, double, Completion) {
    calls.push_back("progress " + id);
}

void FakeGameServices::ReportScore(const std::string& boardId, std::int64_t score, Completion) {
    calls.push_back("score " + boardId + " " + std::to_string(score));
}

void FakeGameServices::IncrementEvent(const std::string& id, int) {
    calls.push_back("event " + id);
}

void FakeGameServices::ShowLeaderboard(const std::string& boardId) {
    calls.push_back("board " + boardId);
}

void FakeGameServices::ShowAchievements() {
    calls.push_back("achievements");
}

}  // namespace hr::test
