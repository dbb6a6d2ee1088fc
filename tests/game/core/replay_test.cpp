// The replay file's format, its reader's checks and bounds, the steady frame clock of recorded
// window runs, and the replays kept in the data folder.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/store/atomic_file.h"
#include "game/core/replay.h"
#include "game/core/replay_session.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

ReplayFrame Idle(float dt) {
    return ReplayFrame{dt};
}

ReplayFrame Press(float dt, std::uint8_t flags, float x, float y) {
    ReplayFrame f{dt};
    f.flags = flags;
    f.x = x;
    f.y = y;
    return f;
}

Replay Sample() {
    Replay r;
    r.gameVersion = "1.2.3";
    r.mode = 3;
    r.skin = 7;
    r.seed = 0x0123456789abcdefULL;
    r.score = 41;
    r.coins = 456;
    r.endState = 5;
    const float step = 1.0f / 60.0f;
    r.frames.push_back(Idle(0.0f));  // a run started after the engines' step
    for (int i = 0; i < 500; ++i) {
        r.frames.push_back(Idle(step));
    }
    r.frames.push_back(Press(step, ReplayFrame::POINTER_DOWN, 270.5f, 480.25f));
    r.frames.push_back(Press(step, ReplayFrame::POINTER_UP, 270.5f, 480.25f));  // same place
    r.frames.push_back(Press(0.0173f, ReplayFrame::POINTER_DOWN, 12.0f, 900.0f));
    ReplayFrame keys = Press(0.0173f,
                             ReplayFrame::POINTER_UP | ReplayFrame::FROM_KEYBOARD |
                                 ReplayFrame::KEYS | ReplayFrame::BACK,
                             270.0f, 480.0f);
    keys.keysDown = 0b0100;
    keys.keysUp = 0b0010;
    r.frames.push_back(keys);
    ReplayFrame scroll = Press(step, ReplayFrame::SCROLL | ReplayFrame::BACKGROUND, 0, 0);
    scroll.scroll = -2.5f;
    r.frames.push_back(scroll);
    r.frames.push_back(Idle(-0.0f));
    r.frames.push_back(Idle(0.05f));
    return r;
}

TEST(ReplayFormat, ReadsBackWhatItWrote) {
    const Replay r = Sample();
    const std::string bytes = EncodeReplay(r);
    const ReplayRead read = DecodeReplay(bytes, "1.2.3");
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.replay, r);
    EXPECT_EQ(std::signbit(read.replay.frames[r.frames.size() - 2].dt), true);
    // 501 frames without input at one frame time take a few bytes, not one each.
    EXPECT_LT(bytes.size(), 120u);
}

// Every key and every step of the focus, each going down and up alone and all at once, and a
// run that began with the player steering on the keys.
TEST(ReplayFormat, EveryKeyAndEveryStepOfTheFocusReadsBack) {
    Replay r;
    r.gameVersion = "1";
    r.keysSteer = true;
    const float step = 1.0f / 60.0f;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        ReplayFrame down{step};
        down.flags = ReplayFrame::KEYS;
        down.keysDown = static_cast<std::uint16_t>(1u << k);
        ReplayFrame up = down;
        up.keysDown = 0;
        up.keysUp = static_cast<std::uint16_t>(1u << k);
        r.frames.push_back(down);
        r.frames.push_back(up);
    }
    ReplayFrame all{step};
    all.flags = ReplayFrame::KEYS;
    all.keysDown = all.keysUp = (1u << static_cast<int>(Key::Count)) - 1;
    r.frames.push_back(all);
    for (const FocusStep s : {FocusStep::Up, FocusStep::Down, FocusStep::Left, FocusStep::Right,
                              FocusStep::Next, FocusStep::Previous}) {
        ReplayFrame f{step};
        f.flags = ReplayFrame::FOCUS;
        f.focusStep = static_cast<std::uint8_t>(s);
        r.frames.push_back(f);
        r.frames.push_back(Idle(step));
    }
    // Start and A on one frame with a step and a keyboard tap.
    ReplayFrame mixed = Press(step,
                              ReplayFrame::POINTER_DOWN | ReplayFrame::FROM_KEYBOARD |
                                  ReplayFrame::KEYS | ReplayFrame::SCROLL | ReplayFrame::FOCUS,
                              270.0f, 480.0f);
    mixed.keysDown = static_cast<std::uint16_t>((1u << static_cast<int>(Key::PadA)) |
                                                (1u << static_cast<int>(Key::PadStart)));
    mixed.scroll = 1.0f;
    mixed.focusStep = static_cast<std::uint8_t>(FocusStep::Next);
    r.frames.push_back(mixed);

    const ReplayRead read = DecodeReplay(EncodeReplay(r));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.replay, r);
    r.keysSteer = false;
    EXPECT_FALSE(DecodeReplay(EncodeReplay(r)).replay.keysSteer);
}

std::string Varint(std::uint64_t v) {
    std::string out;
    for (; v >= 0x80; v >>= 7) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    }
    out.push_back(static_cast<char>(v));
    return out;
}

std::string Fixed32(std::uint32_t bits) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(bits >> (8 * i)));
    }
    return out;
}

std::string Float(float f) {
    return Fixed32(std::bit_cast<std::uint32_t>(f));
}

// A file of game version "1" with one frame, written by hand: `start` is format 2's header
// bits (format 1 has none), `frame` the frame's bytes after its tag.
std::string OneFrameFile(int format, std::uint64_t start, std::uint8_t flags,
                         const std::string& frame) {
    std::string b = "HRRP";
    b.push_back(static_cast<char>(format));
    b += Varint(1) + "1" + Varint(0) + Varint(0) + std::string(8, '\0');
    b += Varint(0) + Varint(0) + Varint(0);
    if (format >= 2) {
        b += Varint(start);
    }
    b += Varint(1);
    // One frame with a new frame time (10 ms: 1000 steps of 10 us) and its flags.
    b += Varint(1 | 2 | (static_cast<std::uint64_t>(flags) << 3)) + Varint(2000) + frame;
    return b + Fixed32(ReplayChecksum(b));
}

// Format 1 files read as they always did (keys in a byte, the first four known, no focus);
// format 2's wider keys, its step of the focus and its header bits are refused past what
// they can hold.
TEST(ReplayFormat, ReadsFormatOneAsBeforeAndRefusesWhatNeitherKnows) {
    constexpr std::uint8_t TAP = ReplayFrame::POINTER_DOWN | ReplayFrame::FROM_KEYBOARD;
    constexpr std::uint8_t KEYS = TAP | ReplayFrame::KEYS;
    const std::string at = Float(270.0f) + Float(480.0f);
    const auto byte = [](int b) { return std::string(1, static_cast<char>(b)); };
    const auto focus = [&](int s) { return byte(s); };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // empty: it reads
        std::uint16_t keysDown = 0;
        std::uint8_t focusStep = 0;
        bool keysSteer = false;
    };
    const std::vector<Case> cases = {
        {"format 1, Enter", OneFrameFile(1, 0, KEYS, at + byte(0x02) + byte(0)), "", 0x02},
        {"format 1, F11", OneFrameFile(1, 0, KEYS, at + byte(0x08) + byte(0)), "", 0x08},
        {"format 1, an arrow it never knew", OneFrameFile(1, 0, KEYS, at + byte(0x10) + byte(0)),
         "the keys at frame 0"},
        {"format 1, a step of the focus", OneFrameFile(1, 0, ReplayFrame::FOCUS, focus(1)),
         "unknown frame flags at frame 0"},
        {"format 2, Enter, A and Start", OneFrameFile(2, 1, KEYS, at + Varint(0xa02) + Varint(0)),
         "", 0xa02, 0, true},
        {"format 2, a key after the last",
         OneFrameFile(2, 0, KEYS, at + Varint(1 << 12) + Varint(0)), "the keys at frame 0"},
        {"format 2, Shift+Tab", OneFrameFile(2, 0, ReplayFrame::FOCUS, focus(6)), "", 0, 6},
        {"format 2, no step", OneFrameFile(2, 0, ReplayFrame::FOCUS, focus(0)),
         "a step of the focus at frame 0"},
        {"format 2, a step that is none", OneFrameFile(2, 0, ReplayFrame::FOCUS, focus(7)),
         "a step of the focus at frame 0"},
        {"format 2, a step cut off", OneFrameFile(2, 0, ReplayFrame::FOCUS, ""),
         "a step of the focus at frame 0"},
        {"format 2, unknown header bits", OneFrameFile(2, 2, 0, ""), "its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayRead read = DecodeReplay(c.bytes, "1");
        if (*c.error != '\0') {
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
            continue;
        }
        ASSERT_EQ(read.error, "");
        ASSERT_EQ(read.replay.frames.size(), 1u);
        const ReplayFrame& f = read.replay.frames[0];
        EXPECT_EQ(f.dt, 0.01f);
        EXPECT_EQ(f.keysDown, c.keysDown);
        EXPECT_EQ(f.keysUp, 0);
        EXPECT_EQ(f.focusStep, c.focusStep);
        EXPECT_EQ(read.replay.keysSteer, c.keysSteer);
        if ((f.flags & ReplayFrame::KEYS) != 0) {
            EXPECT_EQ(f.flags, KEYS);
            EXPECT_EQ(f.x, 270.0f);
            EXPECT_EQ(f.y, 480.0f);
        }
        // What was read writes back in this build's format and reads the same.
        EXPECT_EQ(DecodeReplay(EncodeReplay(read.replay)).replay, read.replay);
    }
}

TEST(ReplayFormat, AnHourOfSteadyFramesWithATapASecondStaysSmall) {
    Replay r;
    r.gameVersion = "1.0.0";
    for (int second = 0; second < 3600; ++second) {
        for (int i = 0; i < 58; ++i) {
            r.frames.push_back(Idle(1.0f / 60.0f));
        }
        r.frames.push_back(Press(1.0f / 60.0f, ReplayFrame::POINTER_DOWN, 270.0f, 480.0f));
        r.frames.push_back(Press(1.0f / 60.0f, ReplayFrame::POINTER_UP, 270.0f, 480.0f));
    }
    // Three bytes a tap: its press, its release, the quiet frames before it.
    EXPECT_LT(EncodeReplay(r).size(), 3600u * 3 + 64);
}

// The bytes of `r` with `edit` applied to the body, sealed again with a checksum that fits.
std::string Sealed(const Replay& r, const std::function<void(std::string&)>& edit) {
    std::string bytes = EncodeReplay(r);
    bytes.resize(bytes.size() - 4);
    edit(bytes);
    const std::uint32_t sum = ReplayChecksum(bytes);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>(sum >> (8 * i)));
    }
    return bytes;
}

TEST(ReplayFormat, NamesWhatIsWrongWithABadFile) {
    const Replay r = Sample();
    const std::string good = EncodeReplay(r);
    // A small run, whose bytes are easy to point at: after the magic, the format, the version
    // "1", mode, skin, seed, score, coins, end state and the start bits comes the frame count
    // (3), then a frame with its new frame time (1, then the float: 1/60 s is off the 10 us
    // grid) and a run of the two frames left.
    Replay small;
    small.gameVersion = "1";
    small.frames.assign(3, Idle(1.0f / 60.0f));
    const std::size_t countAt = 4 + 1 + 2 + 1 + 1 + 8 + 1 + 1 + 1 + 1;
    ASSERT_EQ(EncodeReplay(small)[countAt], 3);
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"empty", "", "not a replay file"},
        {"a saved game", "{\"TimeStamp\":1}", "not a replay file"},
        {"a later format", std::string("HRRP\x03", 5) + good.substr(5), "replay format 3"},
        {"format 0", std::string("HRRP\x00", 5) + good.substr(5), "replay format 0"},
        {"cut short", good.substr(0, good.size() / 2), "damaged replay: its checksum"},
        {"a changed byte",
         [&] {
             std::string b = good;
             b[40] = static_cast<char>(b[40] ^ 0x10);
             return b;
         }(),
         "damaged replay: its checksum"},
        {"bytes after the end", Sealed(small, [](std::string& b) { b.push_back('\0'); }),
         "bytes after its last frame"},
        {"more frames than it holds", Sealed(small, [&](std::string& b) { b[countAt] = 5; }),
         "damaged replay: it ends at frame 3"},
        {"a frame count past the bound",
         Sealed(small, [&](std::string& b) { b.replace(countAt, 1, "\x80\x80\x80\x80\x80\x01"); }),
         "damaged replay: it claims 34359738368 frames"},
        {"a run longer than the frames left",
         Sealed(small, [&](std::string& b) { b[countAt + 7] = 0x0a; }),
         "damaged replay: a run of frames that does not fit at frame 1"},
        {"a mode that is none", Sealed(small, [](std::string& b) { b[7] = 9; }),
         "damaged replay: its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayRead read = DecodeReplay(c.bytes);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(DecodeReplay(good, "1.2.4").error,
              "a replay of highrise 1.2.3, this is highrise 1.2.4");
}

TEST(ReplayFormat, RefusesFrameTimesAndPlacesThatAreNoNumbers) {
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -1.0f, 2.0f}) {
        Replay r;
        r.gameVersion = "1";
        r.frames.push_back(Idle(bad));
        EXPECT_NE(DecodeReplay(EncodeReplay(r)).error.find("a frame time"), std::string::npos);
    }
    Replay r;
    r.gameVersion = "1";
    r.frames.push_back(
        Press(0.01f, ReplayFrame::POINTER_DOWN, std::numeric_limits<float>::quiet_NaN(), 1.0f));
    EXPECT_NE(DecodeReplay(EncodeReplay(r)).error.find("pointer position"), std::string::npos);
}

TEST(SteadyFrameClock, KeepsOneTimeThroughJitterAndTheWallClockWithin) {
    SteadyFrameClock clock;
    double measured = 0.0;
    double stepped = 0.0;
    std::set<float> times;
    int changes = 0;
    float last = -1.0f;
    for (int i = 0; i < 6000; ++i) {
        // 60 Hz with a millisecond of jitter, and a stall of a tenth of a second.
        float dt = 1.0f / 60.0f + 0.001f * static_cast<float>(std::sin(i * 12.9898) * 0.9);
        if (i == 3000) {
            dt = 0.1f;
        }
        const float used = clock.Next(dt);
        measured += dt;
        stepped += used;
        EXPECT_NEAR(stepped, measured, SteadyFrameClock::STEADY_TOLERANCE + 1e-6);
        changes += used != last ? 1 : 0;
        last = used;
    }
    EXPECT_LT(changes, 6000 / 20);
}

TEST(ReplayStore, KeepsTheLastRunsAndEachModesBest) {
    TempDir dir;
    const std::filesystem::path replays = dir.path() / "replays";
    Replay r;
    r.gameVersion = std::string(Application::Version());
    auto keep = [&](int mode, int score, int n) {
        r.mode = mode;
        r.score = score;
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%04d", n);
        // (the store names a recent run run-<stamp>.hrr)
        ReplayStore::KeepNow(replays, EncodeReplay(r), mode, score, stamp);
    };
    keep(0, 5, 0);
    keep(0, 9, 1);
    keep(0, 7, 2);
    keep(2, 1, 3);
    ReplayStore store(replays);
    EXPECT_EQ(DecodeReplay(*AtomicFile::Read(store.BestOf(0))).replay.score, 9);
    EXPECT_EQ(DecodeReplay(*AtomicFile::Read(store.BestOf(2))).replay.score, 1);
    // A best that cannot be read any more gives way to the next run.
    ASSERT_TRUE(AtomicFile::Write(store.BestOf(2), std::string_view("junk")));
    keep(2, 0, 4);
    EXPECT_EQ(DecodeReplay(*AtomicFile::Read(store.BestOf(2))).error, "");

    for (int n = 5; n < 30; ++n) {
        keep(1, n, n);
    }
    int recent = 0;
    for (const auto& e : std::filesystem::directory_iterator(replays)) {
        recent += e.path().filename().string().rfind("run-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(recent, ReplayStore::RECENT_RUNS);
    EXPECT_TRUE(std::filesystem::exists(replays / "run-0029.hrr"));
    EXPECT_FALSE(std::filesystem::exists(replays / "run-0019.hrr"));
}

TEST(ReplayStore, WithoutThreadsItWritesInTheNextFrames) {
    TestWorld w;
    const std::filesystem::path replays = w.dataDir() / "replays";
    ReplayStore store(replays, JobMode::FrameSteps);
    Replay r;
    r.gameVersion = std::string(Application::Version());
    r.score = 3;
    store.Keep(r);
    EXPECT_FALSE(std::filesystem::exists(store.BestOf(0))) << "not inside the frame that asked";
    w.Step(3);
    EXPECT_EQ(DecodeReplay(*AtomicFile::Read(store.BestOf(0))).replay.score, 3);
    EXPECT_FALSE(Log::Contains("no worker thread")) << "no thread was asked for";
}

}  // namespace
}  // namespace hr::test
