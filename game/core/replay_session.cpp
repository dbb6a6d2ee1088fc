/*
 * Records runs frame by frame, keeps them as files and plays them back through the game's own
 * input. The start of a run seeds the random numbers and opens a recording; PreUpdate adds a frame
 * per call until the run ends, and Finish hands the result to the store and the listeners. In
 * playback PreUpdate overwrites the live input with the recorded one, FrameTime supplies the
 * recorded step and the game services' writes are held. Recording and playback share the run-start
 * event and the frame cursor, so the order of calls within a frame matters to both.
 */
#include "game/core/replay_session.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/application.h"
#include "engine/platform/job_queue.h"
#include "engine/store/atomic_file.h"
#include "game/core/game_controller.h"
#include "game/core/game_events.h"
#include "game/services/game_services.h"

namespace hr {
namespace {

static_assert(static_cast<int>(Key::Count) == REPLAY_KEY_COUNT, "the replay keeps every key");
static_assert(static_cast<int>(FocusStep::Previous) + 1 == REPLAY_FOCUS_STEPS,
              "the replay keeps every step of the focus");

namespace fs = std::filesystem;

// KeepNow deletes old files by this prefix and the extension; the best runs begin differently, so
// pruning passes them over.
constexpr const char* RECENT_PREFIX = "run-";
constexpr const char* REPLAY_EXTENSION = ".hrr";
// Indexed by the GameMode value and part of the best runs' file names, so a changed word would
// leave the files already kept unfound.
constexpr const char* MODE_NAMES[] = {"classic", "flip", "pro", "timer"};

std::string ModeName(int mode) {
    // An id outside the table falls back to the first name instead of reading past the array.
    return mode >= 0 && mode < 4 ? MODE_NAMES[mode] : "classic";
}

// A name that sorts in the order runs were made: the wall clock to the millisecond and a
// counter for runs kept within one.
std::string Stamp(int counter) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    // UTC, so a change of time zone or daylight saving does not disturb the order of the names.
    // All fields are padded with zeros to a fixed width, which makes alphabetical order the order
    // of time.
    gmtime_r(&t, &tm);
    char text[48];
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d-%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms),
                  counter % 100);
    return text;
}

ReplaySession* currentSession(World* world) {
    return world != nullptr ? world->GetSystem<ReplaySession>() : nullptr;
}

}  // namespace

// ---- the store

ReplayStore::ReplayStore(fs::path dir, JobMode jobs)
    : dir_(std::move(dir)), jobs_(JobQueue::Make(jobs)) {}

ReplayStore::~ReplayStore() {
    // Gives replays still queued up to three seconds to reach the disk before the queue goes.
    Flush(std::chrono::milliseconds(3000));
}

fs::path ReplayStore::BestOf(int mode) const {
    // KeepNow builds the same name on its own; the two must stay alike.
    return dir_ / ("best-" + ModeName(mode) + REPLAY_EXTENSION);
}

void ReplayStore::Keep(const Replay& replay) {
    // The replay is encoded and stamped here, in the caller. The job holds its own copies and
    // calls a function that needs no store, so it touches neither the replay nor this object.
    jobs_->Push([dir = dir_, bytes = EncodeReplay(replay), mode = replay.mode, score = replay.score,
                 stamp = Stamp(kept_++)] { KeepNow(dir, bytes, mode, score, stamp); });
}

void ReplayStore::KeepNow(const fs::path& dir, const std::string& bytes, int mode, int score,
                          const std::string& stamp) {
    std::error_code ec;
    // A failure here is not reported by itself: the write below then fails and logs its reason.
    fs::create_directories(dir, ec);
    std::string error;
    if (!AtomicFile::Write(dir / (RECENT_PREFIX + stamp + REPLAY_EXTENSION), bytes, &error)) {
        Log::Warning("cannot keep the run's replay: " + error);
        return;
    }
    // The oldest recent runs go, so the folder stays bounded.
    std::vector<fs::path> recent;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(RECENT_PREFIX, 0) == 0 && e.path().extension() == REPLAY_EXTENSION) {
            recent.push_back(e.path());
        }
    }
    // The stamp in the names makes this order oldest first.
    std::sort(recent.begin(), recent.end());
    // Adding on the left avoids subtracting from an unsigned size, which would wrap with few
    // files. With two files too many, indexes 0 and 1 go.
    for (std::size_t i = 0; i + RECENT_RUNS < recent.size(); ++i) {
        fs::remove(recent[i], ec);
    }
    // The mode's best run: replaced only by a higher score, or when the kept one is unreadable.
    const fs::path best = dir / ("best-" + ModeName(mode) + REPLAY_EXTENSION);
    const ReplayRead kept = ReadReplayFile(best);
    // A tie keeps the older run. A missing file or one from another game version also comes back
    // with an error, so the new run replaces it whatever its score.
    if (kept.error.empty() && kept.replay.score >= score) {
        return;
    }
    if (!AtomicFile::Write(best, bytes, &error)) {
        Log::Warning("cannot keep the best run's replay: " + error);
    }
}

void ReplayStore::Flush(std::chrono::milliseconds limit) {
    if (jobs_) {
        jobs_->Flush(limit);
    }
}

ReplayRead ReadReplayFile(const fs::path& path) {
    std::string error;
    const std::optional<std::string> bytes = AtomicFile::Read(path, REPLAY_MAX_BYTES, &error);
    if (!bytes) {
        return ReplayRead{{}, "cannot read it: " + error};
    }
    return DecodeReplay(*bytes, Application::Version());
}

// ---- the session

ReplaySession::ReplaySession() {
    // The handler captures this, so the subscription is kept in a member and belongs to the
    // session's lifetime.
    onRunStarted_ = GameEvents::OnRunStarted.Subscribe(
        [this](GameMode mode, bool stepsNow) { OnRunStarted(mode, stepsNow); });
}

ReplaySession::~ReplaySession() {
    // A session destroyed in the middle of a playback gives the writes back, or the services would
    // stay held with nobody left to release them.
    if (heldWrites_) {
        if (GameServices* services = GameServices::Instance()) {
            services->SetWritesHeld(false);
        }
    }
}

// Adds the session to the world on first use and tells it which world it belongs to; OnRunStarted
// compares against that.
ReplaySession& ReplaySession::Of(World& world) {
    ReplaySession& session = world.GetOrAddSystem<ReplaySession>();
    session.world_ = &world;
    return session;
}

ReplaySession* ReplaySession::Current() {
    return currentSession(World::Current());
}

void ReplaySession::SetStore(std::unique_ptr<ReplayStore> store) {
    store_ = std::move(store);
}

ReplayFrame ReplaySession::Capture(const InputState& s, float dt) {
    ReplayFrame f;
    f.dt = dt;
    if (s.pointerDown) {
        f.flags |= ReplayFrame::POINTER_DOWN;
    }
    if (s.pointerUp) {
        f.flags |= ReplayFrame::POINTER_UP;
    }
    if ((s.pointerDown || s.pointerUp) && s.pointerFromKeyboard) {
        f.flags |= ReplayFrame::FROM_KEYBOARD;
    }
    // The position is taken only with a press or release. Plain movement and held states are not
    // recorded; Apply rebuilds what is held from the presses and releases.
    if (s.pointerDown || s.pointerUp) {
        f.x = s.pointerPosition.x;
        f.y = s.pointerPosition.y;
    }
    if (s.backReleased) {
        f.flags |= ReplayFrame::BACK;
    }
    if (s.background) {
        f.flags |= ReplayFrame::BACKGROUND;
    }
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        // Bit k stands for key k: keys 0 and 2 going down give the mask 5.
        f.keysDown |= static_cast<std::uint16_t>(s.down[k] ? 1u << k : 0u);
        f.keysUp |= static_cast<std::uint16_t>(s.up[k] ? 1u << k : 0u);
    }
    if (f.keysDown != 0 || f.keysUp != 0) {
        f.flags |= ReplayFrame::KEYS;
    }
    if (s.scroll != 0.0f) {
        f.flags |= ReplayFrame::SCROLL;
        f.scroll = s.scroll;
    }
    if (s.focusStep != FocusStep::None) {
        f.flags |= ReplayFrame::FOCUS;
        f.focusStep = static_cast<std::uint8_t>(s.focusStep);
    }
    return f;
}

void ReplaySession::Apply(const ReplayFrame& f, const InputState& previous, InputState& s) {
    // Starts from a blank state, so nothing of the live input remains. What lasts over frames is
    // taken from the previous played state, and lastDevice is left for the caller to set.
    s = InputState{};
    s.pointerHeld = previous.pointerHeld;
    s.pointerPosition = previous.pointerPosition;
    s.held = previous.held;
    s.pointerDown = (f.flags & ReplayFrame::POINTER_DOWN) != 0;
    s.pointerUp = (f.flags & ReplayFrame::POINTER_UP) != 0;
    if (s.pointerDown || s.pointerUp) {
        s.pointerPosition = {f.x, f.y};
        s.pointerFromKeyboard = (f.flags & ReplayFrame::FROM_KEYBOARD) != 0;
    } else {
        s.pointerFromKeyboard = previous.pointerFromKeyboard;
    }
    if (s.pointerDown) {
        s.pointerHeld = true;
    }
    // Handled after the press, so a tap that goes down and up within one frame ends as not held.
    // The keys below follow the same order.
    if (s.pointerUp) {
        s.pointerHeld = false;
    }
    s.backReleased = (f.flags & ReplayFrame::BACK) != 0;
    s.background = (f.flags & ReplayFrame::BACKGROUND) != 0;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        s.down[k] = (f.keysDown & (1u << k)) != 0;
        s.up[k] = (f.keysUp & (1u << k)) != 0;
        if (s.down[k]) {
            s.held[k] = true;
        }
        if (s.up[k]) {
            s.held[k] = false;
        }
    }
    s.scroll = (f.flags & ReplayFrame::SCROLL) != 0 ? f.scroll : 0.0f;
    s.focusStep =
        (f.flags & ReplayFrame::FOCUS) != 0 ? static_cast<FocusStep>(f.focusStep) : FocusStep::None;
}

void ReplaySession::OnRunStarted(GameMode mode, bool enginesStepThisFrame) {
    // The event is the game's, the session its world's: another world's run is not this one.
    if (world_ != nullptr && World::Current() != world_) {
        return;
    }
    if (playback_) {
        // The recorded run drew its numbers from this seed.
        Random::Seed(playback_->replay.seed);
        // Frame 0 is the frame in which the run started, and PreUpdate has already moved the
        // cursor past it when the event arrives. Any other value means input and run are out of
        // step.
        if (playback_->cursor != 1) {
            Log::Warning("the replay's run started " + std::to_string(playback_->cursor) +
                         " frames in; it will not play as recorded");
        }
        // A run that is being played back is not recorded again.
        return;
    }
    World* world = World::Current();
    world_ = world;
    // A run's numbers start from a seed of its own, so its replay needs nothing before it.
    const std::uint64_t seed = (static_cast<std::uint64_t>(Random::Range(0, 1 << 30)) << 32) |
                               static_cast<std::uint64_t>(Random::Range(0, 1 << 30));
    // Comes after the two draws that made the seed and before the mode's engine starts, the same
    // point at which playback seeds.
    Random::Seed(seed);
    Replay r;
    r.gameVersion = std::string(Application::Version());
    r.mode = static_cast<int>(mode);
    // The hooks are optional: without them the skin is 0 and keysSteer false. Score, coins and end
    // state are filled in by Finish.
    r.skin = SkinOf ? SkinOf() : 0;
    r.seed = seed;
    r.keysSteer = KeysSteer && KeysSteer();
    // A replay starts on a fresh scene, where the run starts before the engines' frame step.
    // A run that started after it (at the end of the camera intro) had no step in this frame,
    // which a frame time of 0 gives the replay.
    r.frames.push_back(Capture(enginesStepThisFrame ? Input::State() : InputState{},
                               enginesStepThisFrame ? Time::DeltaTime() : 0.0f));
    // Replaces a recording that is still open, so a run restarted within the same scene is
    // recorded afresh.
    recording_ = std::move(r);
    // PreUpdate compares this count to notice that the scene of the run has been left.
    recordingScene_ = world != nullptr ? world->SceneLoadCount() : 0;
}

void ReplaySession::PreUpdate(World& world) {
    world_ = &world;
    InputSystem* input = world.GetSystem<InputSystem>();
    if (playback_) {
        HoldWrites();
        // A copy, because the state is overwritten below while the viewer's own taps and device
        // are still needed.
        const InputState real = input != nullptr ? input->state : InputState{};
        const bool tapped = real.pointerDown || real.down[static_cast<int>(Key::Space)] ||
                            real.down[static_cast<int>(Key::Enter)];
        // Back leaves at any time, a tap only once the last frame has played; before that a tap
        // turns on skipping.
        if (real.backReleased || (AtEnd() && tapped)) {
            Leave();
            if (input != nullptr) {
                // The press that closed the replay is cleared, so the game does not act on it as
                // well.
                input->state = InputState{};
                input->state.lastDevice = real.lastDevice;
            }
            return;
        }
        if (tapped) {
            skipping_ = true;
        }
        if (input == nullptr) {
            return;
        }
        if (AtEnd()) {
            // Nothing the player does reaches the game while the end of a replay shows.
            input->state = InputState{};
            input->state.background = real.background;
            input->state.lastDevice = real.lastDevice;
            return;
        }
        // The previous state is the playback's own, not the live one, so a key the viewer holds
        // cannot leak into the run.
        Apply(playback_->replay.frames[playback_->cursor], playback_->previous, input->state);
        // Not recorded: the screens keep naming the controls of the player watching.
        input->state.lastDevice = real.lastDevice;
        playback_->previous = input->state;
        ++playback_->cursor;
        return;
    }
    if (!recording_) {
        return;
    }
    const GameController* gc = GameController::Instance();
    // The run ends with the result screen or a change of scene. The frame in which this is noticed
    // is not recorded.
    if (world.SceneLoadCount() != recordingScene_ ||
        (gc != nullptr && gc->CurrentState == GameState::EndGame)) {
        Finish(&world);
        return;
    }
    recording_->frames.push_back(
        Capture(input != nullptr ? input->state : InputState{}, Time::DeltaTime()));
}

void ReplaySession::FinishRecording() {
    Finish(world_);
}

void ReplaySession::Finish(World* /*world*/) {
    // Makes a second call harmless, so Play can finish a recording without asking whether there is
    // one.
    if (!recording_) {
        return;
    }
    // Moved out and cleared before the event is raised, so a listener that calls back finds no
    // recording open.
    Replay r = std::move(*recording_);
    recording_.reset();
    if (const GameController* gc = GameController::Instance()) {
        r.score = gc->CurrentScore();
        r.coins = gc->CurrentCoins;
        r.endState = static_cast<int>(gc->CurrentState);
    }
    if (store_) {
        // Has to come before the move below, which empties this replay.
        store_->Keep(r);
    }
    lastRun_ = std::move(r);
    OnRunRecorded.Raise(*lastRun_);
}

void ReplaySession::Play(Replay replay) {
    // A run still being recorded is kept with its figures so far before the playback takes over
    // the input.
    FinishRecording();
    // Whether the run's screens focus their buttons by themselves is the player's way of
    // steering when it started; the player's own comes back with Stop.
    if (!playback_) {
        keysSteeredBefore_ = KeysSteer && KeysSteer();
    }
    if (SetKeysSteer) {
        SetKeysSteer(replay.keysSteer);
    }
    playback_ = Playback{std::move(replay), 0, InputState{}};
    skipping_ = false;
    HoldWrites();
}

void ReplaySession::HoldWrites() {
    // The progress services may come with the replay's first scene.
    if (GameServices* services = GameServices::Instance(); services != nullptr && !heldWrites_) {
        services->SetWritesHeld(true);
        heldWrites_ = true;
    }
}

bool ReplaySession::AtEnd() const {
    // False without a playback; a replay with no frames is at its end at once.
    return playback_ && playback_->cursor >= playback_->replay.frames.size();
}

std::size_t ReplaySession::PlayedFrames() const {
    return playback_ ? playback_->cursor : 0;
}

float ReplaySession::FrameTime(float measured) const {
    if (!playback_ || AtEnd()) {
        return measured;
    }
    // Reads the frame under the cursor, which PreUpdate then applies and steps past. It has to be
    // asked before that frame's PreUpdate, or time and input come from different frames.
    return playback_->replay.frames[playback_->cursor].dt;
}

void ReplaySession::Stop() {
    // Only a running playback has changed the way of steering, so without one there is nothing to
    // restore.
    if (playback_ && SetKeysSteer) {
        SetKeysSteer(keysSteeredBefore_);
    }
    playback_.reset();
    skipping_ = false;
    if (heldWrites_) {
        if (GameServices* services = GameServices::Instance()) {
            services->SetWritesHeld(false);
        }
        // Cleared even when the services are already gone, so a later playback can hold the writes
        // of new ones.
        heldWrites_ = false;
    }
}

void ReplaySession::Leave() {
    // A hook replaces the default wholly: neither Stop nor the quit request happens here, so the
    // hook has to end the playback itself.
    if (OnLeave) {
        OnLeave();
        return;
    }
    Stop();
    if (world_ != nullptr) {
        world_->RequestQuit();
    }
}

}  // namespace hr
