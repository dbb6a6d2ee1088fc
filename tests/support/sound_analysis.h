#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace hr::test {

// One channel of interleaved samples.
inline std::vector<float> ChannelOf(const std::vector<float>& interleaved, int channels,
                                    int channel) {
    std::vector<float> out;
    out.reserve(interleaved.size() / channels);
    // Channels count from 0: with two channels, channel 1 takes samples 1, 3, 5 and so on.
    // `channels` must not be zero, as it is both divisor and stride.
    for (std::size_t i = channel; i < interleaved.size(); i += channels) {
        out.push_back(interleaved[i]);
    }
    return out;
}

// The largest magnitude among samples [begin, end).
inline float Peak(const std::vector<float>& s, std::size_t begin = 0, std::size_t end = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < std::min(end, s.size()); ++i) {
        peak = std::max(peak, std::abs(s[i]));
    }
    return peak;
}

// The root mean square of samples [begin, end); 0 for none.
inline double Rms(const std::vector<float>& s, std::size_t begin, std::size_t end) {
    end = std::min(end, s.size());
    // An empty range counts as silence; this also avoids a division by zero.
    if (end <= begin) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// Rough pitch: sign changes per second over [begin, end), halved.
inline double ZeroCrossingHz(const std::vector<float>& s, int rate, std::size_t begin,
                             std::size_t end) {
    end = std::min(end, s.size());
    int crossings = 0;
    float last = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        // Exact zeros have no sign, so they are passed over and `last` keeps the last non-zero
        // sample: 0.5, 0, -0.5 counts as one crossing.
        if (s[i] == 0.0f) {
            continue;
        }
        if (last != 0.0f && (s[i] > 0.0f) != (last > 0.0f)) {
            ++crossings;
        }
        last = s[i];
    }
    // A plain wave crosses zero twice per cycle, so 880 crossings in one second give 440 Hz. The
    // range must not be empty, because its length is a divisor.
    return crossings / 2.0 / (static_cast<double>(end - begin) / rate);
}

// Mean absolute sample-to-sample change: how far a smooth signal moves in one sample.
inline double MeanStep(const std::vector<float>& s) {
    double sum = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        sum += std::abs(s[i] - s[i - 1]);
    }
    // A list of n samples has n - 1 steps, so at least two samples are needed: 0, 0.5, 0 gives
    // 0.5.
    return sum / static_cast<double>(s.size() - 1);
}

// Strength of one frequency over [begin, end) (Goertzel), comparable between frequencies.
inline double ToneLevel(const std::vector<float>& s, int rate, std::size_t begin, std::size_t end,
                        double hz) {
    end = std::min(end, s.size());
    // The angle the tone turns through in one sample; at a quarter of the sample rate it is a
    // quarter turn.
    const double w = 2.0 * 3.14159265358979323846 * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double a = 0.0, b = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        // `a` and `b` carry the last two results of the recurrence, which is all the power formula
        // below needs.
        const double c = s[i] + coeff * a - b;
        b = a;
        a = c;
    }
    const double power = a * a + b * b - coeff * a * b;
    // Rounding can push a power near zero slightly below it, and the square root would then be
    // NaN. Dividing by the length keeps a longer range from reading louder; a full-scale sine over
    // whole cycles gives about 0.5.
    return std::sqrt(std::max(power, 0.0)) / static_cast<double>(end - begin);
}

// The strongest frequency in [lowHz, highHz], searched in 5 Hz steps.
inline double StrongestHz(const std::vector<float>& s, int rate, std::size_t begin, std::size_t end,
                          double lowHz, double highHz) {
    // Levels are never negative, so -1 lets the first frequency win even in silence. On a tie the
    // lower frequency stays.
    double best = lowHz, bestLevel = -1.0;
    for (double hz = lowHz; hz <= highHz; hz += 5.0) {
        const double level = ToneLevel(s, rate, begin, end, hz);
        if (level > bestLevel) {
            best = hz;
            bestLevel = level;
        }
    }
    return best;
}

// The samples of a WAV file and how to read them.
struct WavData {
    // Interleaved channels per frame.
    int channels = 0;
    // Frames per second.
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved, scaled to [-1, 1]
};

// Reads a 16-bit PCM WAV file (plain or extensible header); nullopt for anything else.
inline std::optional<WavData> ReadWav16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Low byte first: the bytes 0x01 0x02 give 0x0201, or 513. The cast to unsigned char stops
    // bytes above 127 from turning negative. Neither reader checks bounds, so the code below does
    // that before calling them.
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    WavData wav;
    int bits = 0;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            const unsigned format = u16(body);
            if (format != 1 && format != 0xFFFE) {
                return std::nullopt;
            }
            wav.channels = static_cast<int>(u16(body + 2));
            wav.sampleRate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (id == "data") {
            // `bits` is still 0 if no format chunk came first, so that order is refused too.
            if (bits != 16 || wav.channels == 0) {
                return std::nullopt;
            }
            // The stated size may run past the end of the file; what is there is read, and an odd
            // last byte is dropped.
            size = std::min(size, bytes.size() - body);
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                // The 16-bit cast restores the sign: 0x8000 becomes -32768 and scales to exactly
                // -1, while 32767 stays just under 1.
                const auto v = static_cast<std::int16_t>(u16(body + i));
                wav.samples.push_back(v / 32768.0f);
            }
            return wav;
        }
        // Chunks are padded to an even length, so one of 5 bytes takes up 6; without this the next
        // name would be read one byte early.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace hr::test
