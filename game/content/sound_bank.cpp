#include "game/content/sound_bank.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/store/data_paths.h"

namespace hr {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
constexpr double RATE = SoundBank::SAMPLE_RATE;

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * RATE));
}

double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// 0 at x <= 0, 1 at x >= 1, a raised cosine in between: fades without a corner.
double Ramp(double x) {
    if (x <= 0.0) {
        return 0.0;
    }
    if (x >= 1.0) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(PI * x);
}

// A fixed-seed generator so every run makes the same sounds.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // Uniform in [-1, 1].
    double Next() { return NextUnit() * 2.0 - 1.0; }
    // Uniform in [0, 1).
    double NextUnit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 4294967296.0;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(double cutoff) : a_(1.0 - std::exp(-TWO_PI * cutoff / RATE)) {}
    double Process(double x) {
        y_ += a_ * (x - y_);
        return y_;
    }

private:
    double a_;
    double y_ = 0.0;
};

// Scales the sound so its loudest sample is exactly `peak`, well below clipping.
void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest > 0.0f) {
        const float gain = peak / loudest;
        for (float& s : samples) {
            s *= gain;
        }
    }
}

// Short fades at both ends so a sound starts and stops at rest instead of with a click.
void FadeEdges(std::vector<float>& samples, double fadeIn, double fadeOut) {
    const std::size_t n = samples.size();
    const std::size_t in = std::min(n, Frames(fadeIn));
    const std::size_t out = std::min(n, Frames(fadeOut));
    for (std::size_t i = 0; i < in; ++i) {
        samples[i] *= static_cast<float>(Ramp(static_cast<double>(i) / in));
    }
    for (std::size_t i = 0; i < out; ++i) {
        samples[n - 1 - i] *= static_cast<float>(Ramp(static_cast<double>(i) / out));
    }
}

AudioClipPtr MakeChime() {
    // G5 with its first harmonics: harmonic partials keep the chime in tune with itself at
    // every combo pitch, and the upper ones die first so it rings bright, then soft.
    constexpr double ROOT = 783.99;
    struct Partial {
        double amplitude, decay;
    };
    // Harmonics 1 to 4 of the root.
    constexpr Partial PARTIALS[] = {{1.0, 0.10}, {0.45, 0.065}, {0.22, 0.045}, {0.10, 0.03}};
    // The partials are whole multiples of the root: sin(k x) follows from sin x and cos x, and
    // each decay is a running product, so a sample costs one sine and one cosine.
    std::array<double, 4> level{};
    std::array<double, 4> step{};
    for (std::size_t k = 0; k < level.size(); ++k) {
        level[k] = PARTIALS[k].amplitude;
        step[k] = std::exp(-1.0 / (RATE * PARTIALS[k].decay));
    }
    std::vector<float> samples(Frames(0.35));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = i / RATE;
        const double x = TWO_PI * ROOT * t;
        const double s1 = std::sin(x);
        const double twoCos = 2.0 * std::cos(x);
        double previous = 0.0;  // sin((k - 1) x)
        double current = s1;    // sin(k x)
        double v = 0.0;
        for (std::size_t k = 0; k < level.size(); ++k) {
            v += level[k] * current;
            level[k] *= step[k];
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        samples[i] = static_cast<float>(v * Ramp(t / 0.003));
    }
    FadeEdges(samples, 0.0, 0.02);
    Normalize(samples, 0.8f);
    return AudioClip::FromSamples(std::move(samples), 1, SoundBank::SAMPLE_RATE, "perfect_chime");
}

AudioClipPtr MakeKnock() {
    Noise noise(0x6b6e6f63u);
    LowPass bright(3200.0);
    LowPass dull(700.0);
    std::vector<float> samples(Frames(0.15));
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = i / RATE;
        // A thump whose pitch drops fast, like a heavy block landing on another.
        const double frequency = 70.0 + 110.0 * std::exp(-t / 0.025);
        phase += TWO_PI * frequency / RATE;
        const double thump = std::sin(phase) * std::exp(-t / 0.045);
        const double body = 0.25 * std::sin(TWO_PI * 340.0 * t) * std::exp(-t / 0.018);
        // Band-limited noise for the contact click.
        const double white = noise.Next();
        const double click = (bright.Process(white) - dull.Process(white)) * std::exp(-t / 0.006);
        samples[i] = static_cast<float>((thump + body + 1.6 * click) * Ramp(t / 0.0015));
    }
    FadeEdges(samples, 0.0, 0.012);
    Normalize(samples, 0.85f);
    return AudioClip::FromSamples(std::move(samples), 1, SoundBank::SAMPLE_RATE, "normal_knock");
}

AudioClipPtr MakeCrumble() {
    constexpr double LENGTH = 1.2;
    Noise noise(0x6372756du);

    // Bursts of rubble, dense at first and thinning out as the pieces fall away.
    struct Burst {
        double start, amplitude, decay;
    };
    std::vector<Burst> bursts;
    constexpr int BURSTS = 18;
    for (int k = 0; k < BURSTS; ++k) {
        const double spread = std::pow(static_cast<double>(k) / BURSTS, 1.6);
        const double jitter = k > 0 ? 0.02 * noise.NextUnit() : 0.0;
        const double start = LENGTH * 0.82 * spread + jitter;
        const double amplitude =
            (0.6 + 0.4 * noise.NextUnit()) * std::pow(1.0 - start / LENGTH, 0.8);
        const double decay = 0.03 + 0.06 * noise.NextUnit();
        bursts.push_back({start, amplitude, decay});
    }

    LowPass grit(1500.0);
    LowPass rumbleCut(25.0);  // takes the drift out of the brown noise
    double brown = 0.0;
    double phase = 0.0;
    // Decays and the falling pitch step by a constant factor a sample, so they are kept as
    // running products instead of an exp or a pow per sample.
    std::vector<double> decayed(bursts.size(), 0.0);
    std::vector<double> decayStep(bursts.size());
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        decayStep[k] = std::exp(-1.0 / (RATE * bursts[k].decay));
    }
    const double pitchStep = std::pow(0.25, 1.0 / (RATE * LENGTH));
    double frequency = 440.0;
    std::vector<float> samples(Frames(LENGTH));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = i / RATE;
        const double white = noise.Next();
        brown = 0.997 * brown + 0.04 * white;
        const double rumble = brown - rumbleCut.Process(brown);
        double envelope = 0.0;
        for (std::size_t k = 0; k < bursts.size(); ++k) {
            const Burst& b = bursts[k];
            const double age = t - b.start;
            if (age < 0.0) {
                continue;
            }
            decayed[k] = decayed[k] == 0.0 ? std::exp(-age / b.decay) : decayed[k] * decayStep[k];
            envelope += b.amplitude * Ramp(age / 0.002) * decayed[k];
        }
        const double rubble = envelope * (1.2 * rumble + 0.8 * grit.Process(white));

        // A tone sliding down two octaves: the tower's fall.
        phase += TWO_PI * frequency / RATE;
        frequency *= pitchStep;
        const double s1 = std::sin(phase);
        const double c1 = std::cos(phase);
        const double fade = 1.0 - t / LENGTH;
        const double tone = (s1 + 0.3 * (2.0 * s1 * c1) + 0.12 * (s1 * (3.0 - 4.0 * s1 * s1))) *
                            fade * std::sqrt(fade);
        samples[i] = static_cast<float>(0.45 * tone + rubble);
    }
    FadeEdges(samples, 0.003, 0.06);
    Normalize(samples, 0.8f);
    return AudioClip::FromSamples(std::move(samples), 1, SoundBank::SAMPLE_RATE, "failed_crumble");
}

AudioClipPtr MakeFanfare() {
    // Four quick rising notes of C major, then its chord held with a slow swell of vibrato.
    struct Note {
        double start, length;
        int midi;
        double amplitude;
    };
    constexpr double STEP = 0.085;
    constexpr Note NOTES[] = {
        {0.0 * STEP, 0.12, 67, 0.55},        {1.0 * STEP, 0.12, 72, 0.6},
        {2.0 * STEP, 0.12, 76, 0.65},        {3.0 * STEP, 0.78, 79, 0.8},
        {3.0 * STEP, 0.78, 72, 0.35},        {3.0 * STEP, 0.78, 76, 0.35},
        {3.0 * STEP + 0.01, 0.78, 84, 0.25},
    };
    // A brassy tone: odd and even harmonics, the upper ones fading faster than the body.
    constexpr double HARMONICS[] = {1.0, 0.55, 0.35, 0.22, 0.12};
    constexpr double LENGTH = 3.0 * STEP + 0.78 + 0.02;
    std::vector<float> samples(Frames(LENGTH));
    for (const Note& n : NOTES) {
        const double hz = MidiToHz(n.midi);
        const std::size_t first = Frames(n.start);
        const std::size_t count = std::min(Frames(n.length), samples.size() - first);
        double phase = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = i / RATE;
            const double vibrato =
                1.0 + 0.005 * Ramp((t - 0.15) / 0.3) * std::sin(TWO_PI * 5.5 * t);
            phase += TWO_PI * hz * vibrato / RATE;
            const double bright = std::exp(-t / 0.25);
            double v = 0.0;
            for (std::size_t k = 0; k < std::size(HARMONICS); ++k) {
                const double fade = k == 0 ? 1.0 : 0.35 + 0.65 * bright;
                v += HARMONICS[k] * fade * std::sin(static_cast<double>(k + 1) * phase);
            }
            // A quick attack, a short fall to a held level, and a soft end.
            const double envelope =
                Ramp(t / 0.012) * (0.7 + 0.3 * std::exp(-t / 0.06)) * Ramp((n.length - t) / 0.06);
            samples[first + i] += static_cast<float>(n.amplitude * envelope * v);
        }
    }
    FadeEdges(samples, 0.002, 0.05);
    Normalize(samples, 0.8f);
    return AudioClip::FromSamples(std::move(samples), 1, SoundBank::SAMPLE_RATE,
                                  "new_best_fanfare");
}

// ---------------------------------------------------------------- home music

// Bumped whenever the way the music is made changes, so caches made by an older generator are
// made again.
constexpr std::uint32_t MUSIC_GENERATOR_VERSION = 2;

constexpr double BPM = 90.0;
constexpr double BEAT = 60.0 / BPM;
constexpr int BEATS_PER_BAR = 4;
constexpr int BARS = 8;
constexpr double BAR_LENGTH = BEATS_PER_BAR * BEAT;
constexpr double LOOP = BARS * BAR_LENGTH;  // 21.33 s

struct Timbre {
    std::array<double, 3> harmonics;  // amplitude of harmonics 1, 2 and 3
    double attack;
    double decay;    // time to fall from the peak to `sustain`
    double sustain;  // level held while the note is down
    double release;
    double vibrato;  // depth as a fraction of the frequency
};

constexpr Timbre PAD{{1.0, 0.25, 0.06}, 0.5, 0.8, 0.85, 1.2, 0.0};
constexpr Timbre BASS{{1.0, 0.35, 0.1}, 0.01, 0.4, 0.6, 0.15, 0.0};
constexpr Timbre LEAD{{1.0, 0.15, 0.08}, 0.025, 0.25, 0.75, 0.25, 0.004};
constexpr const Timbre* TIMBRES[] = {&PAD, &BASS, &LEAD};

// C  Am  F  G  C  Am  Dm7  G7, and G7 leads back into the opening C.
struct Bar {
    std::array<int, 4> chord;  // 0 past the chord's last note
    int bass;
};
constexpr Bar SONG[BARS] = {
    {{60, 64, 67, 0}, 48}, {{60, 64, 69, 0}, 45}, {{60, 65, 69, 0}, 41},  {{59, 62, 67, 0}, 43},
    {{60, 64, 67, 0}, 48}, {{60, 64, 69, 0}, 45}, {{60, 62, 65, 69}, 38}, {{59, 62, 65, 67}, 43},
};
struct MelodyNote {
    int bar;
    double beat, beats;
    int midi;
};
constexpr MelodyNote MELODY[] = {
    {0, 0, 2, 76}, {0, 2, 1, 74}, {0, 3, 1, 76}, {1, 0, 2, 72}, {1, 2, 2, 69},
    {2, 0, 1, 69}, {2, 1, 1, 72}, {2, 2, 2, 77}, {3, 0, 3, 74}, {4, 0, 2, 79},
    {4, 2, 1, 76}, {4, 3, 1, 79}, {5, 0, 2, 81}, {5, 2, 2, 76}, {6, 0, 1, 77},
    {6, 1, 1, 76}, {6, 2, 2, 74}, {7, 0, 2, 71}, {7, 2, 1, 74},
};
constexpr float MUSIC_PEAK = 0.7f;

// One note of the score.
struct ScoreNote {
    int timbre;  // index into TIMBRES
    double start, duration, frequency, amplitude, pan;
};

// Every note in the order the mix adds them up.
std::vector<ScoreNote> Score() {
    std::vector<ScoreNote> notes;
    const double detune = std::pow(2.0, 4.0 / 1200.0);  // 4 cents
    for (int b = 0; b < BARS; ++b) {
        const double start = b * BAR_LENGTH;
        for (int note : SONG[b].chord) {
            if (note == 0) {
                break;
            }
            // Two slightly detuned copies spread left and right give the pad its width.
            const double frequency = MidiToHz(note);
            notes.push_back({0, start, BAR_LENGTH, frequency * detune, 0.10, -0.35});
            notes.push_back({0, start, BAR_LENGTH, frequency / detune, 0.10, 0.35});
        }
        notes.push_back({1, start, 2 * BEAT * 0.95, MidiToHz(SONG[b].bass), 0.32, 0.0});
        notes.push_back(
            {1, start + 2 * BEAT, 2 * BEAT * 0.95, MidiToHz(SONG[b].bass + 7), 0.26, 0.0});
    }
    for (const MelodyNote& n : MELODY) {
        notes.push_back({2, n.bar * BAR_LENGTH + n.beat * BEAT, n.beats * BEAT * 0.92,
                         MidiToHz(n.midi), 0.22, 0.1});
    }
    return notes;
}

// One period of a waveform, read with linear interpolation: a table lookup a sample instead of
// a sine per harmonic.
class Wavetable {
public:
    static constexpr int SIZE = 4096;
    explicit Wavetable(const std::array<double, 3>& harmonics) {
        for (int i = 0; i <= SIZE; ++i) {
            const double x = TWO_PI * i / SIZE;
            double v = 0.0;
            for (std::size_t k = 0; k < harmonics.size(); ++k) {
                v += harmonics[k] * std::sin(static_cast<double>(k + 1) * x);
            }
            table_[static_cast<std::size_t>(i)] = v;
        }
    }
    // The wave at `cycles` periods in (0 <= cycles < 1).
    double At(double cycles) const {
        const double x = cycles * SIZE;
        const auto i = static_cast<std::size_t>(x);
        const double f = x - static_cast<double>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    std::array<double, SIZE + 1> table_{};
};

// The raised-cosine ramp of Ramp() as a table over 0..1, read with linear interpolation.
class RampTable {
public:
    static constexpr int SIZE = 4096;
    RampTable() {
        for (int i = 0; i <= SIZE; ++i) {
            table_[static_cast<std::size_t>(i)] = Ramp(static_cast<double>(i) / SIZE);
        }
    }
    double At(double x) const {
        if (x <= 0.0) {
            return 0.0;
        }
        if (x >= 1.0) {
            return 1.0;
        }
        const double p = x * SIZE;
        const auto i = static_cast<std::size_t>(p);
        return table_[i] + (table_[i + 1] - table_[i]) * (p - static_cast<double>(i));
    }

private:
    std::array<double, SIZE + 1> table_{};
};

// A note being played: it renders its samples block after block, keeping its phase.
struct Voice {
    const Timbre* timbre = nullptr;
    const Wavetable* wave = nullptr;
    std::size_t first = 0;  // its first frame in the loop
    std::size_t count = 0;  // frames including the release
    double duration = 0.0;  // seconds held
    double frequency = 0.0;
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    double phase = 0.0;  // in periods
    std::size_t done = 0;

    // Adds its frames that fall in [from, to) of the loop to left/right (which start at `from`).
    void Render(std::size_t from, std::size_t to, float* left, float* right, const RampTable& ramp,
                const Wavetable& sine) {
        const Timbre& tb = *timbre;
        const double invAttack = 1.0 / tb.attack;
        const double invDecay = 1.0 / tb.decay;
        const double invRelease = 1.0 / tb.release;
        const double step = frequency / RATE;
        const std::size_t end = std::min(first + count, to);
        for (std::size_t frame = std::max(first + done, from); frame < end; ++frame) {
            const double t = static_cast<double>(done) / RATE;
            double level = t > tb.attack
                               ? 1.0 + (tb.sustain - 1.0) * ramp.At((t - tb.attack) * invDecay)
                               : ramp.At(t * invAttack);
            if (t > duration) {
                level *= 1.0 - ramp.At((t - duration) * invRelease);
            }
            double wobble = 1.0;
            if (tb.vibrato > 0.0) {
                const double cycles = 5.0 * t;
                wobble +=
                    tb.vibrato * ramp.At((t - 0.25) / 0.3) * sine.At(cycles - std::floor(cycles));
            }
            phase += step * wobble;
            if (phase >= 1.0) {
                phase -= 1.0;
            }
            const double v = wave->At(phase) * level;
            left[frame - from] += static_cast<float>(v * gainLeft);
            right[frame - from] += static_cast<float>(v * gainRight);
            ++done;
        }
    }
};

// Plays the score through once, a block of frames at a time, handing each mixed block to
// `take(from, left, right, frames)`: no buffer the length of the loop is needed, and it can
// stop after any block and go on later.
class ScorePlayer {
public:
    ScorePlayer(const std::vector<ScoreNote>& score, std::size_t frames)
        : frames_(frames), left_(BLOCK), right_(BLOCK) {
        for (const ScoreNote& n : score) {
            const Timbre& timbre = *TIMBRES[n.timbre];
            // Every note is shortened so its release is over by the loop's end: all voices are
            // at rest where the loop meets its start, so it repeats without a click.
            const double duration = std::min(n.duration, LOOP - n.start - timbre.release);
            if (duration <= 0.0) {
                continue;
            }
            Voice v;
            v.timbre = &timbre;
            v.wave = &Waves()[n.timbre];
            v.first = Frames(n.start);
            v.count = Frames(duration + timbre.release);
            v.duration = duration;
            v.frequency = n.frequency;
            v.gainLeft = static_cast<float>(n.amplitude * std::cos((n.pan + 1.0) * PI / 4.0));
            v.gainRight = static_cast<float>(n.amplitude * std::sin((n.pan + 1.0) * PI / 4.0));
            voices_.push_back(v);
        }
    }

    // Mixes the next block and hands it to `take`; false once the whole loop has been handed.
    template <typename Take>
    bool Next(Take&& take) {
        if (from_ >= frames_) {
            return false;
        }
        static const Wavetable sine({1.0, 0.0, 0.0});
        static const RampTable ramp;
        const std::size_t to = std::min(frames_, from_ + BLOCK);
        std::fill(left_.begin(), left_.end(), 0.0f);
        std::fill(right_.begin(), right_.end(), 0.0f);
        for (Voice& v : voices_) {
            if (v.first < to && v.first + v.count > from_) {
                v.Render(from_, to, left_.data(), right_.data(), ramp, sine);
            }
        }
        take(from_, left_.data(), right_.data(), to - from_);
        from_ = to;
        return true;
    }

private:
    static constexpr std::size_t BLOCK = 4096;

    static const Wavetable* Waves() {
        static const Wavetable waves[] = {Wavetable(PAD.harmonics), Wavetable(BASS.harmonics),
                                          Wavetable(LEAD.harmonics)};
        return waves;
    }

    std::vector<Voice> voices_;
    std::size_t frames_;
    std::size_t from_ = 0;
    std::vector<float> left_, right_;
};

// Makes the music a block at a time: once through for the loudest sample, once more to write
// the scaled 16-bit samples.
class HomeMusicMaker {
public:
    HomeMusicMaker() : score_(Score()), frames_(Frames(LOOP)), player_(score_, frames_) {}

    // Mixes blocks for about `budget` (at least one); the clip once it is whole, else null.
    AudioClipPtr Step(std::chrono::microseconds budget) {
        const auto until = std::chrono::steady_clock::now() + budget;
        do {
            if (pcm_.empty()) {
                const bool more =
                    player_.Next([&](std::size_t, const float* l, const float* r, std::size_t n) {
                        for (std::size_t i = 0; i < n; ++i) {
                            loudest_ = std::max({loudest_, std::abs(l[i]), std::abs(r[i])});
                        }
                    });
                if (!more) {
                    gain_ = loudest_ > 0.0f ? MUSIC_PEAK / loudest_ : 1.0f;
                    pcm_.resize(frames_ * 2);
                    player_ = ScorePlayer(score_, frames_);
                }
                continue;
            }
            const bool more =
                player_.Next([&](std::size_t from, const float* l, const float* r, std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) {
                        pcm_[2 * (from + i)] = AudioClip::ToPcm16(l[i] * gain_);
                        pcm_[2 * (from + i) + 1] = AudioClip::ToPcm16(r[i] * gain_);
                    }
                });
            if (!more) {
                return AudioClip::FromPcm16(std::move(pcm_), 2, SoundBank::SAMPLE_RATE,
                                            "home_music");
            }
        } while (std::chrono::steady_clock::now() < until);
        return nullptr;
    }

private:
    std::vector<ScoreNote> score_;
    std::size_t frames_;
    ScorePlayer player_;
    float loudest_ = 0.0f;
    float gain_ = 1.0f;
    std::vector<std::int16_t> pcm_;  // empty while the first pass runs
};

AudioClipPtr MakeHomeMusic() {
    HomeMusicMaker maker;
    for (;;) {
        if (AudioClipPtr clip = maker.Step(std::chrono::hours(1))) {
            return clip;
        }
    }
}

}  // namespace

AudioClipPtr SoundBank::PerfectChime() {
    static const AudioClipPtr clip = MakeChime();
    return clip;
}

AudioClipPtr SoundBank::NormalKnock() {
    static const AudioClipPtr clip = MakeKnock();
    return clip;
}

AudioClipPtr SoundBank::FailedCrumble() {
    static const AudioClipPtr clip = MakeCrumble();
    return clip;
}

AudioClipPtr SoundBank::NewBestFanfare() {
    static const AudioClipPtr clip = MakeFanfare();
    return clip;
}

AudioClipPtr SoundBank::SynthesizeHomeMusic() {
    return MakeHomeMusic();
}

std::uint64_t SoundBank::HomeMusicKey() {
    Fnv1a h;
    h.Add(MUSIC_GENERATOR_VERSION).Add(SAMPLE_RATE).Add(LOOP).Add(MUSIC_PEAK);
    h.Add(Wavetable::SIZE);
    for (const Timbre* t : TIMBRES) {
        for (double a : t->harmonics) {
            h.Add(a);
        }
        h.Add(t->attack).Add(t->decay).Add(t->sustain).Add(t->release).Add(t->vibrato);
    }
    for (const ScoreNote& n : Score()) {
        h.Add(n.timbre).Add(n.start).Add(n.duration).Add(n.frequency).Add(n.amplitude).Add(n.pan);
    }
    return h.Value();
}

AudioClipPtr SoundBank::HomeMusicFrom(const ClipCache& cache) {
    return cache.LoadOrMake(HOME_MUSIC_NAME, HomeMusicKey(), MakeHomeMusic);
}

SoundBank::MusicSteps SoundBank::HomeMusicInSteps(ClipCache cache) {
    auto maker = std::make_shared<HomeMusicMaker>();
    return [maker, cache = std::move(cache),
            looked = false](std::chrono::microseconds budget) mutable -> AudioClipPtr {
        if (!looked) {
            looked = true;
            if (AudioClipPtr kept = cache.Load(HOME_MUSIC_NAME, HomeMusicKey())) {
                return kept;
            }
        }
        AudioClipPtr clip = maker->Step(budget);
        if (clip != nullptr) {
            cache.Store(HOME_MUSIC_NAME, HomeMusicKey(), *clip);
        }
        return clip;
    };
}

AudioClipPtr SoundBank::HomeMusic() {
    // Made (or read) once per process, by whichever thread asks first.
    static const AudioClipPtr clip = HomeMusicFrom(ClipCache(DataPaths::CacheDir()));
    return clip;
}

}  // namespace hr
