#include "game/content/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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
        double ratio, amplitude, decay;
    };
    constexpr Partial PARTIALS[] = {
        {1.0, 1.0, 0.10}, {2.0, 0.45, 0.065}, {3.0, 0.22, 0.045}, {4.0, 0.10, 0.03}};
    std::vector<float> samples(Frames(0.35));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = i / RATE;
        double v = 0.0;
        for (const Partial& p : PARTIALS) {
            v += p.amplitude * std::exp(-t / p.decay) * std::sin(TWO_PI * ROOT * p.ratio * t);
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
    std::vector<float> samples(Frames(LENGTH));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = i / RATE;
        const double white = noise.Next();
        brown = 0.997 * brown + 0.04 * white;
        const double rumble = brown - rumbleCut.Process(brown);
        double envelope = 0.0;
        for (const Burst& b : bursts) {
            const double age = t - b.start;
            if (age >= 0.0) {
                envelope += b.amplitude * Ramp(age / 0.002) * std::exp(-age / b.decay);
            }
        }
        const double rubble = envelope * (1.2 * rumble + 0.8 * grit.Process(white));

        // A tone sliding down two octaves: the tower's fall.
        const double frequency = 440.0 * std::pow(0.25, t / LENGTH);
        phase += TWO_PI * frequency / RATE;
        const double tone =
            (std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase)) *
            std::pow(1.0 - t / LENGTH, 1.5);
        samples[i] = static_cast<float>(0.45 * tone + rubble);
    }
    FadeEdges(samples, 0.003, 0.06);
    Normalize(samples, 0.8f);
    return AudioClip::FromSamples(std::move(samples), 1, SoundBank::SAMPLE_RATE, "failed_crumble");
}

// ---------------------------------------------------------------- home music

constexpr double BPM = 90.0;
constexpr double BEAT = 60.0 / BPM;
constexpr int BEATS_PER_BAR = 4;
constexpr int BARS = 8;
constexpr double LOOP = BARS * BEATS_PER_BAR * BEAT;  // 21.33 s

struct Timbre {
    std::array<double, 3> harmonics;  // amplitude of harmonics 1, 2 and 3
    double attack;
    double decay;    // time to fall from the peak to `sustain`
    double sustain;  // level held while the note is down
    double release;
    double vibrato;  // depth as a fraction of the frequency
};

struct StereoBuffer {
    std::vector<float> left, right;
};

// Adds one note. Every note is shortened so its release is over by the loop's end: all voices
// are at rest where the loop meets its start, so it repeats without a click.
void AddNote(StereoBuffer& out, const Timbre& timbre, double start, double duration,
             double frequency, double amplitude, double pan) {
    duration = std::min(duration, LOOP - start - timbre.release);
    if (duration <= 0.0) {
        return;
    }
    const double gainLeft = amplitude * std::cos((pan + 1.0) * PI / 4.0);
    const double gainRight = amplitude * std::sin((pan + 1.0) * PI / 4.0);
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(duration + timbre.release);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.left.size(); ++i) {
        const double t = i / RATE;
        double level = Ramp(t / timbre.attack);
        if (t > timbre.attack) {
            const double settled = Ramp((t - timbre.attack) / timbre.decay);
            level = 1.0 + (timbre.sustain - 1.0) * settled;
        }
        if (t > duration) {
            level *= 1.0 - Ramp((t - duration) / timbre.release);
        }
        const double wobble =
            1.0 + timbre.vibrato * Ramp((t - 0.25) / 0.3) * std::sin(TWO_PI * 5.0 * t);
        phase += TWO_PI * frequency * wobble / RATE;
        double v = 0.0;
        double k = 1.0;
        for (double h : timbre.harmonics) {
            v += h * std::sin(k * phase);
            k += 1.0;
        }
        v *= level;
        out.left[first + i] += static_cast<float>(v * gainLeft);
        out.right[first + i] += static_cast<float>(v * gainRight);
    }
}

AudioClipPtr MakeHomeMusic() {
    // C  Am  F  G  C  Am  Dm7  G7, and G7 leads back into the opening C.
    struct Bar {
        std::vector<int> chord;
        int bass;
    };
    const Bar bars[BARS] = {
        {{60, 64, 67}, 48}, {{60, 64, 69}, 45}, {{60, 65, 69}, 41},     {{59, 62, 67}, 43},
        {{60, 64, 67}, 48}, {{60, 64, 69}, 45}, {{60, 62, 65, 69}, 38}, {{59, 62, 65, 67}, 43},
    };
    struct Note {
        int bar;
        double beat, beats;
        int midi;
    };
    const Note melody[] = {
        {0, 0, 2, 76}, {0, 2, 1, 74}, {0, 3, 1, 76}, {1, 0, 2, 72}, {1, 2, 2, 69},
        {2, 0, 1, 69}, {2, 1, 1, 72}, {2, 2, 2, 77}, {3, 0, 3, 74}, {4, 0, 2, 79},
        {4, 2, 1, 76}, {4, 3, 1, 79}, {5, 0, 2, 81}, {5, 2, 2, 76}, {6, 0, 1, 77},
        {6, 1, 1, 76}, {6, 2, 2, 74}, {7, 0, 2, 71}, {7, 2, 1, 74},
    };

    const Timbre pad{{1.0, 0.25, 0.06}, 0.5, 0.8, 0.85, 1.2, 0.0};
    const Timbre bass{{1.0, 0.35, 0.1}, 0.01, 0.4, 0.6, 0.15, 0.0};
    const Timbre lead{{1.0, 0.15, 0.08}, 0.025, 0.25, 0.75, 0.25, 0.004};

    StereoBuffer out;
    out.left.assign(Frames(LOOP), 0.0f);
    out.right.assign(Frames(LOOP), 0.0f);

    const double barLength = BEATS_PER_BAR * BEAT;
    const double DETUNE = std::pow(2.0, 4.0 / 1200.0);  // 4 cents
    for (int b = 0; b < BARS; ++b) {
        const double start = b * barLength;
        for (int note : bars[b].chord) {
            // Two slightly detuned copies spread left and right give the pad its width.
            const double frequency = MidiToHz(note);
            AddNote(out, pad, start, barLength, frequency * DETUNE, 0.10, -0.35);
            AddNote(out, pad, start, barLength, frequency / DETUNE, 0.10, 0.35);
        }
        AddNote(out, bass, start, 2 * BEAT * 0.95, MidiToHz(bars[b].bass), 0.32, 0.0);
        AddNote(out, bass, start + 2 * BEAT, 2 * BEAT * 0.95, MidiToHz(bars[b].bass + 7), 0.26,
                0.0);
    }
    for (const Note& n : melody) {
        AddNote(out, lead, n.bar * barLength + n.beat * BEAT, n.beats * BEAT * 0.92,
                MidiToHz(n.midi), 0.22, 0.1);
    }

    std::vector<float> samples(out.left.size() * 2);
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        samples[2 * i] = out.left[i];
        samples[2 * i + 1] = out.right[i];
    }
    Normalize(samples, 0.7f);
    return AudioClip::FromSamples(std::move(samples), 2, SoundBank::SAMPLE_RATE, "home_music");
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

AudioClipPtr SoundBank::HomeMusic() {
    static const AudioClipPtr clip = MakeHomeMusic();
    return clip;
}

}  // namespace hr
