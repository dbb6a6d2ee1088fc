#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

// One frame of a recorded run: the frame time the world stepped with and what the player did.
struct ReplayFrame {
    // What happened this frame, as bits.
    enum Flag : std::uint8_t {
        POINTER_DOWN = 1 << 0,
        POINTER_UP = 1 << 1,
        FROM_KEYBOARD = 1 << 2,  // the press was Space, Enter or A tapping the play area
        BACK = 1 << 3,           // the back key went up
        BACKGROUND = 1 << 4,     // the player is away (carries over, as the input does)
        KEYS = 1 << 5,           // keys went down or up
        SCROLL = 1 << 6,
        FOCUS = 1 << 7,  // the focus took a step (arrows, Tab, D-pad, stick); format 2 on
    };
    // Seconds of game time the world stepped this frame.
    float dt = 0.0f;
    // Flag bits of what happened.
    std::uint8_t flags = 0;
    float x = 0.0f;  // pointer position in pixels, origin bottom-left (with a down or up)
    // The pointer's height in pixels, with x.
    float y = 0.0f;
    std::uint16_t keysDown = 0;  // bit i: Key i went down (format 1 knew the first four)
    // Bit i: Key i went up.
    std::uint16_t keysUp = 0;
    // Wheel steps, with SCROLL.
    float scroll = 0.0f;
    // The FocusStep taken, with FOCUS.
    std::uint8_t focusStep = 0;

    // Whether anything but the frame time is recorded.
    bool HasInput() const { return flags != 0; }
    // Same frame time and the same input.
    bool operator==(const ReplayFrame&) const = default;
};

// Everything that decides a run, and the figures it ended with.
struct Replay {
    // The game version that recorded it; another version may play differently.
    std::string gameVersion;
    int mode = 0;  // GameMode
    int skin = 0;  // the applied skin's id
    // The random seed the run began with.
    std::uint64_t seed = 0;
    // The figures the recorded run ended with, to pick the best run and to tell a divergence.
    int score = 0;
    // Coins won in the run.
    int coins = 0;
    int endState = 0;  // GameState
    // The player steered the focus with keys or a gamepad when the run started: the screens
    // of the run then give their buttons the focus by themselves, as they did.
    bool keysSteer = false;
    // Every frame of the run, in order.
    std::vector<ReplayFrame> frames;

    // Same run, frame for frame.
    bool operator==(const Replay&) const = default;
};

// The result of reading a replay file: the replay, or what is wrong with it.
struct ReplayRead {
    // The replay read; meaningful only when `error` is empty.
    Replay replay;
    std::string error;  // empty when the file is a good replay
};

// The file's first bytes.
inline constexpr std::string_view REPLAY_MAGIC = "HRRP";
// The format version this build writes; it reads this one and every one before it.
inline constexpr std::uint8_t REPLAY_FORMAT_VERSION = 2;
// Bounds on what a file may claim, so a hostile one cannot make the reader allocate much.
inline constexpr std::size_t REPLAY_MAX_BYTES = 4u << 20;
inline constexpr std::size_t REPLAY_MAX_FRAMES = 2'000'000;  // over nine hours at 60 fps
// The keys a frame knows (Key::Count) and the values of a step of the focus (FocusStep, None
// first): the format stands alone, without the input's header.
inline constexpr int REPLAY_KEY_COUNT = 12;
inline constexpr int REPLAY_FOCUS_STEPS = 7;
// Longest game version a file may name.
inline constexpr std::size_t REPLAY_MAX_VERSION_CHARS = 64;

// The replay as the bytes of its file (format in docs/ARCHITECTURE.md).
std::string EncodeReplay(const Replay& replay);
// Reads a replay file's bytes; `expectedVersion` non-empty refuses a replay of another game
// version, whose play may differ.
ReplayRead DecodeReplay(std::string_view bytes, std::string_view expectedVersion = {});

// The checksum a replay file ends with (little-endian), over every byte before it.
std::uint32_t ReplayChecksum(std::string_view bytes);

// The frame times a window run steps with, so a steady display records as long runs of one
// frame time: the game steps with one steady time while the clock it keeps stays within
// STEADY_TOLERANCE of the measured one; past that it pays what it owes in one frame and takes
// the recent average as its new steady time. Over a run it never drifts from the wall clock.
class SteadyFrameClock {
public:
    // Seconds the stepped clock may run from the measured one before it catches up.
    static constexpr double STEADY_TOLERANCE = 0.008;

    // The frame time to step with for a frame measured as `measured` seconds.
    float Next(float measured);

private:
    float steady_ = 0.0f;
    double owed_ = 0.0;  // measured time not yet stepped (negative: stepped ahead)
    double average_ = 0.0;
};

}  // namespace hr
