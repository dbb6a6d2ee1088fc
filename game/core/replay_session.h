#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/job_queue.h"
#include "game/core/game_types.h"
#include "game/core/replay.h"

namespace hr {

// Keeps the recorded runs in the data folder's replays/: the last RECENT_RUNS runs and the best
// run of each mode, each file replaced atomically, written away from the frame.
class ReplayStore {
public:
    // Recent runs kept; older ones go as new ones come.
    static constexpr int RECENT_RUNS = 10;

    // Keeps the runs in `dir`, writing them on a worker of its own (or, with
    // JobMode::FrameSteps, in steps of the next frames).
    explicit ReplayStore(std::filesystem::path dir, JobMode jobs = JobMode::Worker);
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    // Files the run among the recent ones, and as its mode's best when it beats the one kept.
    void Keep(const Replay& replay);
    // Where the best run of `mode` is kept (it may not exist yet).
    std::filesystem::path BestOf(int mode) const;
    // Lets the writes under way finish, for at most `limit`.
    void Flush(std::chrono::milliseconds limit);
    // The replays folder.
    const std::filesystem::path& Dir() const { return dir_; }

    // What Keep does, on the calling thread: used by its job, and by tests.
    static void KeepNow(const std::filesystem::path& dir, const std::string& bytes, int mode,
                        int score, const std::string& stamp);

private:
    std::filesystem::path dir_;
    std::unique_ptr<JobQueue> jobs_;
    int kept_ = 0;
};

// Reads a replay file: the replay, or one line naming what is wrong with the file.
ReplayRead ReadReplayFile(const std::filesystem::path& path);

// Records every run and plays recorded runs back, as a system of the world: it runs right after
// the input is read, so a recording sees the player's input and a replay puts the recorded
// input in its place before the screens or the engines look.
class ReplaySession final : public WorldSystem {
public:
    // Listens for runs starting, to record each one (or to play a replay's run).
    ReplaySession();
    ~ReplaySession() override;

    // The world's session, made on first use.
    static ReplaySession& Of(World& world);
    // The current world's session, or null when it has none.
    static ReplaySession* Current();

    // Right after the input system.
    int Order() const override { return -999; }
    // Records this frame's input, or puts the recorded input in its place during a replay.
    void PreUpdate(World& world) override;

    // ---- recording
    // The applied skin's id, asked when a run starts (the skins are set up above this layer).
    std::function<int()> SkinOf;
    // Whether the player steers the focus with keys or a gamepad, asked when a run starts, and
    // what sets it as a replayed run started (the focus is set up above this layer).
    std::function<bool()> KeysSteer;
    // Sets how the player steers, for a replay and back after it.
    std::function<void(bool)> SetKeysSteer;
    // Where recorded runs are kept; none until the game sets one.
    void SetStore(std::unique_ptr<ReplayStore> store);
    // Where recorded runs go; null until SetStore.
    ReplayStore* Store() const { return store_.get(); }
    // Raised with each run recorded to its end (not with runs played back).
    Event<const Replay&> OnRunRecorded;
    // Whether a run is being recorded now.
    bool Recording() const { return recording_.has_value(); }
    // Ends the recording under way (the game is closing); what it had is kept as a run.
    void FinishRecording();
    // The run recorded last, if any.
    const std::optional<Replay>& LastRun() const { return lastRun_; }

    // ---- playback
    // Plays `replay` from the next frame on, which must be the frame its run starts in: a fresh
    // scene that starts a run of its mode at once. Holds the progress writes until Stop.
    void Play(Replay replay);
    // A replay is being played (or has played to its end and waits for the player to leave).
    bool Playing() const { return playback_.has_value(); }
    // The replay has no frames left.
    bool AtEnd() const;
    // The frame time the coming frame must step with: the recorded one while a replay plays,
    // otherwise `measured`.
    float FrameTime(float measured) const;
    // The player asked to skip to the end; the loop steps frames without waiting meanwhile.
    bool Skipping() const { return Playing() && skipping_ && !AtEnd(); }
    // Ends the playback and lets the progress be written again.
    void Stop();
    // What leaving a replay does (the back key, or any tap once it has ended); quits when unset.
    std::function<void()> OnLeave;
    // Frames played of the replay under way.
    std::size_t PlayedFrames() const;

private:
    struct Playback {
        Replay replay;
        std::size_t cursor = 0;
        InputState previous;
    };
    void OnRunStarted(GameMode mode, bool enginesStepThisFrame);
    void Finish(World* world);
    void Leave();
    void HoldWrites();
    static ReplayFrame Capture(const InputState& state, float dt);
    static void Apply(const ReplayFrame& frame, const InputState& previous, InputState& state);

    std::optional<Replay> recording_;
    std::uint64_t recordingScene_ = 0;
    std::optional<Replay> lastRun_;
    std::optional<Playback> playback_;
    bool skipping_ = false;
    bool heldWrites_ = false;
    bool keysSteeredBefore_ = false;  // the player's own, while a replay plays
    World* world_ = nullptr;
    std::unique_ptr<ReplayStore> store_;
    Subscription onRunStarted_;
};

}  // namespace hr
