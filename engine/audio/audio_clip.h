#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hr {

class AudioClip;
// A clip is shared by whatever plays it, and lives while one still holds it.
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A sound held in memory as 16-bit PCM, mono or stereo (interleaved L, R): what the device
// plays, at half the memory of float samples. Clips never change once made, so sources, the
// device and other threads may share them freely.
class AudioClip {
    struct Key {
        explicit Key() = default;
    };

public:
    // Throws std::invalid_argument for channels other than 1 or 2, a rate that is not positive,
    // no samples, or a sample count that is not a whole number of frames. Float samples are
    // clamped to [-1, 1] and rounded to 16 bits; non-finite ones become silence.
    static AudioClipPtr FromSamples(const std::vector<float>& samples, int channels, int sampleRate,
                                    std::string name = {});
    // The same checks, for samples already in 16-bit PCM.
    static AudioClipPtr FromPcm16(std::vector<std::int16_t> pcm, int channels, int sampleRate,
                                  std::string name = {});

    // Made through FromSamples or FromPcm16 only.
    AudioClip(Key, std::vector<std::int16_t> pcm, int channels, int sampleRate, std::string name);

    // A label for logs and cache files; may be empty.
    const std::string& Name() const { return name_; }
    // 1 (mono) or 2 (stereo).
    int Channels() const { return channels_; }
    // Frames per second.
    int SampleRate() const { return sampleRate_; }
    // Sample frames (one sample per channel each).
    std::size_t FrameCount() const { return pcm_.size() / static_cast<std::size_t>(channels_); }
    // Seconds at pitch 1.
    float Length() const;
    // The samples as floats in [-1, 1] (a copy), for code that measures them.
    std::vector<float> Samples() const;
    // The samples as stored, what the device plays and what SaveWav writes.
    const std::vector<std::int16_t>& Pcm16() const { return pcm_; }
    // Writes a 16-bit PCM WAV file for listening or measuring; false (and a logged error) when
    // the file cannot be written.
    bool SaveWav(const std::string& path) const;
    // One float sample as stored: clamped, rounded to 16 bits, silence when not finite.
    static std::int16_t ToPcm16(float sample);

private:
    std::vector<std::int16_t> pcm_;
    int channels_;
    int sampleRate_;
    std::string name_;
};

}  // namespace hr
