/*
 * Turns a recorded run into the bytes of a replay file and back, and evens out the frame times a
 * run steps with. The encoder writes a header, then the frames as tagged entries, then a checksum;
 * the decoder checks start bytes, size, format and checksum before it parses, and gives up at the
 * first thing that does not fit. Both walk the frames with the same carried state, a current frame
 * time and a last pointer position that start at zero, so a change to one loop needs the same
 * change in the other.
 */
#include "game/core/replay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace hr {
namespace {

// An entry's tag: bit 0 clear is a run of (tag >> 1) frames at the current frame time with no
// input; bit 0 set is one frame, bit 1 saying a new frame time follows, bit 2 that the pointer
// is where it was last (no position follows), bits 3.. its flags.
constexpr std::uint64_t TAG_FRAME = 1;
constexpr std::uint64_t TAG_NEW_DT = 2;
constexpr std::uint64_t TAG_SAME_POSITION = 4;
constexpr int TAG_FLAG_SHIFT = 3;
// Format 1 knew neither the focus nor any key after F11.
constexpr std::uint8_t KNOWN_FLAGS_1 = 0x7f;
constexpr std::uint8_t KNOWN_FLAGS = 0xff;
constexpr std::uint64_t KNOWN_KEYS_1 = 0x0f;
static_assert(REPLAY_KEY_COUNT <= 16, "a frame keeps its keys in 16 bits");
// With 12 keys this is 0xfff. The writer masks with it and the reader refuses any bit beyond it.
constexpr std::uint64_t KNOWN_KEYS = (1u << REPLAY_KEY_COUNT) - 1;
// The header's bits about how the run began (format 2 on).
constexpr std::uint64_t START_KEYS_STEER = 1;
// One past the highest GameMode and GameState values. The reader takes these as exclusive limits,
// so an enum that grows must raise them or its new values are refused.
constexpr int MODE_COUNT = 4;
constexpr int STATE_COUNT = 7;

class Writer {
public:
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
    // 0x02, and anything below 128 takes one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    // Lowest byte first by shifting, so the file does not depend on the machine's byte order.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            Byte(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    // The bits are kept rather than a rounded text, since playback must step with exactly the
    // recorded value.
    void Float(float f) { Fixed(std::bit_cast<std::uint32_t>(f), 4); }
    void Text(std::string_view s) {
        Varint(s.size());
        out_.append(s);
    }
    std::string& Bytes() { return out_; }

private:
    std::string out_;
};

// Walks a view it does not own, so the bytes must outlive it. Reads that run out return nothing
// instead of throwing, and the position never passes the end.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    std::optional<std::uint8_t> Byte() {
        if (pos_ >= in_.size()) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::optional<std::uint64_t> Varint() {
        std::uint64_t v = 0;
        // Shifts 0 to 63 in steps of seven allow ten bytes, enough for 64 bits; a tenth byte that
        // still announces another one is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const auto b = Byte();
            if (!b) {
                return std::nullopt;
            }
            v |= static_cast<std::uint64_t>(*b & 0x7f) << shift;
            if ((*b & 0x80) == 0) {
                return v;
            }
        }
        return std::nullopt;  // longer than any 64-bit number
    }
    std::optional<std::uint64_t> Fixed(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto b = Byte();
            if (!b) {
                return std::nullopt;
            }
            v |= static_cast<std::uint64_t>(*b) << (8 * i);
        }
        return v;
    }
    // A finite float; none when the bytes end or hold NaN or infinity.
    std::optional<float> Float() {
        const auto bits = Fixed(4);
        if (!bits) {
            return std::nullopt;
        }
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(*bits));
        if (!std::isfinite(f)) {
            return std::nullopt;
        }
        return f;
    }
    bool AtEnd() const { return pos_ == in_.size(); }
    std::size_t Remaining() const { return in_.size() - pos_; }
    std::string_view Take(std::size_t n) {
        // substr shortens a request that is too long, so the position moves by what was really
        // taken.
        const std::string_view s = in_.substr(pos_, n);
        pos_ += s.size();
        return s;
    }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// A small whole number within [0, limit), or none.
std::optional<int> Bounded(const std::optional<std::uint64_t>& v, std::uint64_t limit) {
    // The limit is exclusive and must not exceed INT_MAX + 1, or the cast below could overflow.
    if (!v || *v >= limit) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

// A frame time on the window's grid of ten microseconds (SteadyFrameClock) is the varint 2k for
// k steps; any other is the varint 1 and the float's bits.
constexpr double FRAME_TIME_UNIT = 1e-5;
constexpr std::uint64_t MAX_FRAME_TIME_UNITS = 100'000;  // one second

// Shared by writer and reader, so the writer's bit comparison tests the very value the reader will
// compute.
float FromUnits(std::uint64_t k) {
    return static_cast<float>(static_cast<double>(k) * FRAME_TIME_UNIT);
}

void WriteFrameTime(Writer& w, float dt) {
    const double units = std::round(static_cast<double>(dt) / FRAME_TIME_UNIT);
    if (units >= 0.0 && units <= static_cast<double>(MAX_FRAME_TIME_UNITS)) {
        const auto k = static_cast<std::uint64_t>(units);
        // The short form is taken only when it gives back the same bits. 0.01667f is 1667 steps,
        // the varint 3334 in two bytes; 1/60 rounds to the same step but differs in its bits, so
        // it goes out as the marker 1 and four bytes.
        if (std::bit_cast<std::uint32_t>(FromUnits(k)) == std::bit_cast<std::uint32_t>(dt)) {
            w.Varint(k << 1);
            return;
        }
    }
    w.Varint(1);
    w.Float(dt);
}

std::optional<float> ReadFrameTime(Reader& r) {
    const auto v = r.Varint();
    if (!v) {
        return std::nullopt;
    }
    if (*v == 1) {
        return r.Float();
    }
    // Of the odd values only 1 has a meaning. The float form is not range-checked here;
    // DecodeReplay limits both forms to 0 to 1 second.
    if ((*v & 1) != 0 || (*v >> 1) > MAX_FRAME_TIME_UNITS) {
        return std::nullopt;
    }
    return FromUnits(*v >> 1);
}

ReplayRead Damaged(const std::string& what) {
    ReplayRead r;
    r.error = "damaged replay: " + what;
    return r;
}

}  // namespace

std::string EncodeReplay(const Replay& replay) {
    Writer w;
    for (const char c : REPLAY_MAGIC) {
        w.Byte(static_cast<std::uint8_t>(c));
    }
    w.Byte(REPLAY_FORMAT_VERSION);
    // Cut to the length the reader accepts, which refuses a longer version as damage.
    w.Text(replay.gameVersion.substr(0, REPLAY_MAX_VERSION_CHARS));
    // Mode, skin, score and coins are expected to be non-negative: a negative int widens to a huge
    // varint, which the reader refuses.
    w.Varint(static_cast<std::uint64_t>(replay.mode));
    w.Varint(static_cast<std::uint64_t>(replay.skin));
    w.Fixed(replay.seed, 8);
    w.Varint(static_cast<std::uint64_t>(replay.score));
    w.Varint(static_cast<std::uint64_t>(replay.coins));
    w.Varint(static_cast<std::uint64_t>(replay.endState));
    w.Varint(replay.keysSteer ? START_KEYS_STEER : 0);
    // Counts frames, not entries; the reader uses it to know when to stop and to check that an
    // idle run fits.
    w.Varint(replay.frames.size());

    // The reader starts from the same zeros, so a first frame of time 0 without input can join an
    // idle run with no time written.
    float dt = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    std::uint64_t idle = 0;
    // Writes the pending idle frames as one entry, five of them as the varint 10. It has to run
    // before an entry with input, to keep the order, and once after the loop for a quiet ending.
    auto flushIdle = [&] {
        if (idle > 0) {
            w.Varint(idle << 1);
            idle = 0;
        }
    };
    for (const ReplayFrame& f : replay.frames) {
        const bool newDt = std::bit_cast<std::uint32_t>(f.dt) != std::bit_cast<std::uint32_t>(dt);
        if (!newDt && !f.HasInput()) {
            ++idle;
            continue;
        }
        flushIdle();
        std::uint8_t flags = f.flags & KNOWN_FLAGS;
        // The reader refuses a focus flag without a valid step, so the bit is dropped here rather
        // than making the whole file unreadable.
        if (f.focusStep == 0 || f.focusStep >= REPLAY_FOCUS_STEPS) {
            flags &= static_cast<std::uint8_t>(~ReplayFrame::FOCUS);  // no step to take
        }
        const bool hasPosition =
            (flags & (ReplayFrame::POINTER_DOWN | ReplayFrame::POINTER_UP)) != 0;
        // A tap usually goes up where it went down; leaving out the repeated position saves eight
        // bytes.
        const bool samePosition =
            hasPosition &&
            std::bit_cast<std::uint32_t>(f.x) == std::bit_cast<std::uint32_t>(lastX) &&
            std::bit_cast<std::uint32_t>(f.y) == std::bit_cast<std::uint32_t>(lastY);
        // A press with a new frame time gives 1 + 2 + (1 << 3) = 11. Its release at the same spot
        // and frame time gives 1 + 4 + (2 << 3) = 21, with nothing after the tag.
        w.Varint(TAG_FRAME | (newDt ? TAG_NEW_DT : 0) | (samePosition ? TAG_SAME_POSITION : 0) |
                 (static_cast<std::uint64_t>(flags) << TAG_FLAG_SHIFT));
        // What follows a tag has a fixed order: frame time, position, keys, scroll, focus step.
        // Nothing in the file names the parts, so the reader relies on this order and on the tag's
        // bits.
        if (newDt) {
            WriteFrameTime(w, f.dt);
            dt = f.dt;
        }
        if (hasPosition && !samePosition) {
            w.Float(f.x);
            w.Float(f.y);
            lastX = f.x;
            lastY = f.y;
        }
        if ((flags & ReplayFrame::KEYS) != 0) {
            w.Varint(f.keysDown & KNOWN_KEYS);
            w.Varint(f.keysUp & KNOWN_KEYS);
        }
        if ((flags & ReplayFrame::SCROLL) != 0) {
            w.Float(f.scroll);
        }
        if ((flags & ReplayFrame::FOCUS) != 0) {
            w.Byte(f.focusStep);
        }
    }
    flushIdle();
    // The checksum is computed before Fixed appends it, so it covers every byte ahead of itself.
    w.Fixed(ReplayChecksum(w.Bytes()), 4);
    return std::move(w.Bytes());
}

ReplayRead DecodeReplay(std::string_view bytes, std::string_view expectedVersion) {
    if (bytes.size() < REPLAY_MAGIC.size() ||
        bytes.substr(0, REPLAY_MAGIC.size()) != REPLAY_MAGIC) {
        return ReplayRead{{}, "not a replay file"};
    }
    if (bytes.size() > REPLAY_MAX_BYTES) {
        return Damaged("larger than " + std::to_string(REPLAY_MAX_BYTES) + " bytes");
    }
    Reader r(bytes.substr(REPLAY_MAGIC.size()));
    const auto format = r.Byte();
    if (!format) {
        return Damaged("it ends after its first bytes");
    }
    // Tested ahead of the checksum, so an unsupported format is named as such instead of being
    // reported as damage.
    if (*format < 1 || *format > REPLAY_FORMAT_VERSION) {
        return ReplayRead{{},
                          "replay format " + std::to_string(*format) +
                              ", this game reads formats 1 to " +
                              std::to_string(REPLAY_FORMAT_VERSION)};
    }
    const bool format1 = *format == 1;
    const std::uint8_t knownFlags = format1 ? KNOWN_FLAGS_1 : KNOWN_FLAGS;
    const std::uint64_t knownKeys = format1 ? KNOWN_KEYS_1 : KNOWN_KEYS;
    // The five bytes are the format byte and the checksum. Below that, cutting four bytes off the
    // end would eat into the part already read.
    if (bytes.size() < REPLAY_MAGIC.size() + 5) {
        return Damaged("it is cut short");
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    if (tail.Fixed(4) != ReplayChecksum(body)) {
        return Damaged("its checksum does not match");
    }
    // Starts again after the format byte on a view without the checksum, so AtEnd later means that
    // the last entry stops exactly where the checksum begins.
    r = Reader(body.substr(REPLAY_MAGIC.size() + 1));

    ReplayRead out;
    Replay& rp = out.replay;
    // Bounded excludes its limit, so the + 1 lets a version of the full 64 characters through.
    const auto versionChars = Bounded(r.Varint(), REPLAY_MAX_VERSION_CHARS + 1);
    if (!versionChars || *versionChars > static_cast<int>(r.Remaining())) {
        return Damaged("its game version");
    }
    rp.gameVersion = std::string(r.Take(static_cast<std::size_t>(*versionChars)));
    // An empty expected version accepts a replay of any game version. The check comes before the
    // rest of the header, so a foreign replay gets this message first.
    if (!expectedVersion.empty() && rp.gameVersion != expectedVersion) {
        return ReplayRead{{},
                          "a replay of highrise " + rp.gameVersion + ", this is highrise " +
                              std::string(expectedVersion)};
    }
    constexpr auto INT_LIMIT = static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + 1;
    const auto mode = Bounded(r.Varint(), MODE_COUNT);
    const auto skin = Bounded(r.Varint(), INT_LIMIT);
    const auto seed = r.Fixed(8);
    const auto score = Bounded(r.Varint(), INT_LIMIT);
    const auto coins = Bounded(r.Varint(), INT_LIMIT);
    const auto state = Bounded(r.Varint(), STATE_COUNT);
    // Format 1 has no such field, so nothing may be read for it; 0 leaves keysSteer false.
    const auto start = format1 ? std::optional<std::uint64_t>(0) : r.Varint();
    const auto count = r.Varint();
    // A start bit this reader does not know is refused, as the run could not be begun the way the
    // bit asks.
    if (!mode || !skin || !seed || !score || !coins || !state || !start ||
        (*start & ~START_KEYS_STEER) != 0 || !count) {
        return Damaged("its header");
    }
    if (*count > REPLAY_MAX_FRAMES) {
        return Damaged("it claims " + std::to_string(*count) + " frames");
    }
    rp.mode = *mode;
    rp.skin = *skin;
    rp.seed = *seed;
    rp.score = *score;
    rp.coins = *coins;
    rp.endState = *state;
    rp.keysSteer = (*start & START_KEYS_STEER) != 0;
    // Every entry takes a byte at least and an idle run no more frames than are left, so the
    // frames reserved and read stay within what the file can hold.
    rp.frames.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(*count, static_cast<std::uint64_t>(r.Remaining()) * 128)));
    float dt = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    const auto frameAt = [&rp] { return " at frame " + std::to_string(rp.frames.size()); };
    // Each pass adds at least one frame or returns, so the loop ends. An idle run of zero frames
    // is refused for that reason.
    while (rp.frames.size() < *count) {
        const auto tag = r.Varint();
        if (!tag) {
            return Damaged("it ends" + frameAt());
        }
        if ((*tag & TAG_FRAME) == 0) {
            const std::uint64_t run = *tag >> 1;
            // Compared with the frames still to come instead of adding to the size, so a huge run
            // cannot overflow the sum.
            if (run == 0 || run > *count - rp.frames.size()) {
                return Damaged("a run of frames that does not fit" + frameAt());
            }
            rp.frames.insert(rp.frames.end(), static_cast<std::size_t>(run), ReplayFrame{dt});
            continue;
        }
        // The comparison is made on the full 64 bits before the cast narrows them. The known flags
        // are an unbroken row of low bits, so anything greater holds an unknown one.
        if ((*tag >> TAG_FLAG_SHIFT) > knownFlags) {
            return Damaged("unknown frame flags" + frameAt());
        }
        ReplayFrame f;
        f.flags = static_cast<std::uint8_t>(*tag >> TAG_FLAG_SHIFT);
        if ((*tag & TAG_NEW_DT) != 0) {
            const auto t = ReadFrameTime(r);
            if (!t || *t < 0.0f || *t > 1.0f) {
                return Damaged("a frame time" + frameAt());
            }
            // Stays in force for the idle runs and frames after this one until another entry
            // brings a new time.
            dt = *t;
        }
        f.dt = dt;
        const bool hasPosition =
            (f.flags & (ReplayFrame::POINTER_DOWN | ReplayFrame::POINTER_UP)) != 0;
        // The encoder sets this bit only along with a press or release, so elsewhere it is a sign
        // of damage.
        if ((*tag & TAG_SAME_POSITION) != 0 && !hasPosition) {
            return Damaged("a position kept without a press" + frameAt());
        }
        if (hasPosition && (*tag & TAG_SAME_POSITION) == 0) {
            const auto x = r.Float();
            const auto y = r.Float();
            if (!x || !y) {
                return Damaged("a pointer position" + frameAt());
            }
            lastX = *x;
            lastY = *y;
        }
        if (hasPosition) {
            f.x = lastX;
            f.y = lastY;
        }
        if ((f.flags & ReplayFrame::KEYS) != 0) {
            // Format 1 kept each mask in a byte, format 2 in a varint.
            const auto read = [&]() -> std::optional<std::uint64_t> {
                if (format1) {
                    const auto b = r.Byte();
                    return b ? std::optional<std::uint64_t>(*b) : std::nullopt;
                }
                return r.Varint();
            };
            const auto down = read();
            const auto up = read();
            // Checked before the casts below cut the masks to 16 bits, which would hide higher
            // bits.
            if (!down || !up || ((*down | *up) & ~knownKeys) != 0) {
                return Damaged("the keys" + frameAt());
            }
            f.keysDown = static_cast<std::uint16_t>(*down);
            f.keysUp = static_cast<std::uint16_t>(*up);
        }
        if ((f.flags & ReplayFrame::SCROLL) != 0) {
            const auto s = r.Float();
            if (!s) {
                return Damaged("a scroll" + frameAt());
            }
            f.scroll = *s;
        }
        if ((f.flags & ReplayFrame::FOCUS) != 0) {
            const auto step = r.Byte();
            if (!step || *step == 0 || *step >= REPLAY_FOCUS_STEPS) {
                return Damaged("a step of the focus" + frameAt());
            }
            f.focusStep = *step;
        }
        rp.frames.push_back(f);
    }
    if (!r.AtEnd()) {
        return Damaged("bytes after its last frame");
    }
    return out;
}

std::uint32_t ReplayChecksum(std::string_view bytes) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, so
        // every platform gets the same sum. The product wraps modulo 2^32, as the hash intends.
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return h;
}

float SteadyFrameClock::Next(float measured) {
    // The first measurement becomes the average as it is; later ones count for a fiftieth, so a
    // single slow frame hardly moves it.
    average_ = average_ == 0.0 ? measured : average_ * 0.98 + measured * 0.02;
    owed_ += measured;
    // With a steady time of 0.01667 and a measured 0.017, the step is 0.01667 and 0.00033 stays
    // owed. A 0.05 hitch is out of tolerance: it is paid whole, and the new steady time becomes
    // about 0.01734. The first call has no steady time yet and always takes the lower path.
    if (steady_ > 0.0f && std::abs(owed_ - steady_) <= STEADY_TOLERANCE) {
        owed_ -= steady_;
        return steady_;
    }
    // On a grid of ten microseconds, which the file keeps in two bytes and where a display's
    // steady rate finds the same value again; what rounding leaves stays owed.
    auto onGrid = [](double seconds) {
        // A clock that has stepped ahead owes a negative amount. The world then steps 0 rather
        // than backwards, and the debt is carried on.
        return static_cast<float>(std::round(std::max(seconds, 0.0) * 1e5) * 1e-5);
    };
    steady_ = onGrid(average_);
    const float pay = onGrid(owed_);
    owed_ -= pay;
    return pay;
}

}  // namespace hr
