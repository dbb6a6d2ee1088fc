#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hr {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A sound held in memory as float samples in [-1, 1], mono or stereo (interleaved L, R).
// Clips never change once made, so sources and the device may share them freely.
class AudioClip {
    struct Key {
        explicit Key() = default;
    };

public:
    // Throws std::invalid_argument for channels other than 1 or 2, a rate that is not positive,
    // no samples, or a sample count that is not a whole number of frames.
    static AudioClipPtr FromSamples(std::vector<float> samples, int channels, int sampleRate,
                                    std::string name = {});

    AudioClip(Key, std::vector<float> samples, int channels, int sampleRate, std::string name);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds at pitch 1.
    float Length() const;
    const std::vector<float>& Samples() const { return samples_; }

    // 16-bit PCM, clamped to full scale; what the device plays and what SaveWav writes.
    std::vector<std::int16_t> ToPcm16() const;
    // Writes a 16-bit PCM WAV file for listening or measuring; false (and a logged error) when
    // the file cannot be written.
    bool SaveWav(const std::string& path) const;

private:
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
};

}  // namespace hr
