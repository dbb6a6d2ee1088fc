#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hr {

class AudioClip;
// A clip is shared by whatever plays it, and lives while one still holds it.
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A sound held in memory as 16-bit PCM, mono or stereo (interleaved L, R): what the device
// plays, at half the memory of float samples. Clips never change once made, so sources, the
// device and other threads may share them freely. A clip that can read its samples again (one
// kept in a cache file) lets them go once the device holds its own copy, and reads them back
// if they are asked for after that.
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
    // Reads the same samples again; empty when it cannot.
    using Reader = std::function<std::vector<std::int16_t>()>;
    // As FromPcm16, for samples that `reader` can bring back after ReleasePcm.
    static AudioClipPtr FromPcm16(std::vector<std::int16_t> pcm, int channels, int sampleRate,
                                  std::string name, Reader reader);

    // Made through FromSamples or FromPcm16 only.
    AudioClip(Key, std::vector<std::int16_t> pcm, int channels, int sampleRate, std::string name,
              Reader reader);

    // A label for logs and cache files; may be empty.
    const std::string& Name() const { return name_; }
    // 1 (mono) or 2 (stereo).
    int Channels() const { return channels_; }
    // Frames per second.
    int SampleRate() const { return sampleRate_; }
    // Sample frames (one sample per channel each), kept while the samples are released.
    std::size_t FrameCount() const { return frames_; }
    // Seconds at pitch 1.
    float Length() const;
    // The samples as floats in [-1, 1] (a copy), for code that measures them.
    std::vector<float> Samples() const;
    // The samples as stored, what the device plays and what SaveWav writes; read back first
    // when they were released (silence, logged, when that fails). The reference holds until
    // the next ReleasePcm.
    const std::vector<std::int16_t>& Pcm16() const;
    // Frees the samples of a clip that can read them again, as the device does once it has
    // them; does nothing to other clips. For the thread that plays sounds.
    void ReleasePcm() const;
    // False while the samples of a released clip have not been read back.
    bool HasPcm() const;
    // ReleasePcm on every clip that can read its samples again, for when no device will
    // play them.
    static void ReleaseAllPcm();
    // Writes a 16-bit PCM WAV file for listening or measuring; false (and a logged error) when
    // the file cannot be written.
    bool SaveWav(const std::string& path) const;
    // One float sample as stored: clamped, rounded to 16 bits, silence when not finite.
    static std::int16_t ToPcm16(float sample);

private:
    mutable std::vector<std::int16_t> pcm_;  // empty while released
    std::size_t frames_;
    int channels_;
    int sampleRate_;
    std::string name_;
    Reader reader_;
    mutable std::mutex pcmMutex_;
};

}  // namespace hr
