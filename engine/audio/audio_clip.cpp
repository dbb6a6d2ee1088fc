/*
 * Makes 16-bit clips from float or PCM samples, hands the samples out again and writes them as
 * WAV. The factories check their input before the constructor runs, and later readers of the
 * samples go through Pcm16, which refills a released clip from its reader. Clips with a reader
 * also stand in a process-wide weak list with its own mutex, through which ReleaseAllPcm reaches
 * them. A clip's own mutex guards only its sample vector; the other fields keep the values set at
 * construction.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"

namespace hr {

namespace {

// Low byte first by shifting, so the output is little-endian on any host: 0x1234 is appended as
// 0x34, 0x12.
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

}  // namespace

namespace {
// Channels are tested first because the last test, and later the constructor, divide by them.
// Three samples in stereo leave a remainder of 1 and throw.
void Check(std::size_t count, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("audio clip needs 1 or 2 channels");
    }
    if (sampleRate <= 0) {
        throw std::invalid_argument("audio clip needs a positive sample rate");
    }
    if (count == 0 || count % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("audio clip needs a whole, non-zero number of frames");
    }
}
// The clips that can read their samples again, for ReleaseAllPcm.
std::mutex g_rereadableMutex;
// Weak, so being listed does not keep a clip alive.
std::vector<std::weak_ptr<const AudioClip>> g_rereadable;

}  // namespace

std::int16_t AudioClip::ToPcm16(float s) {
    // std::clamp lets NaN through, and std::lround has no defined result for it.
    if (!std::isfinite(s)) {
        return 0;
    }
    // The factor 32767 keeps 1.0 inside the 16-bit range; 0.5 gives 16383.5, which rounds away
    // from zero to 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

AudioClipPtr AudioClip::FromSamples(const std::vector<float>& samples, int channels, int sampleRate,
                                    std::string name) {
    Check(samples.size(), channels, sampleRate);
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) { return ToPcm16(s); });
    return std::make_shared<AudioClip>(Key{}, std::move(pcm), channels, sampleRate, std::move(name),
                                       nullptr);
}

AudioClipPtr AudioClip::FromPcm16(std::vector<std::int16_t> pcm, int channels, int sampleRate,
                                  std::string name) {
    return FromPcm16(std::move(pcm), channels, sampleRate, std::move(name), nullptr);
}

AudioClipPtr AudioClip::FromPcm16(std::vector<std::int16_t> pcm, int channels, int sampleRate,
                                  std::string name, Reader reader) {
    Check(pcm.size(), channels, sampleRate);
    // Noted now, because the reader is moved into the clip before the test below.
    const bool rereadable = reader != nullptr;
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(pcm), channels, sampleRate,
                                            std::move(name), std::move(reader));
    if (rereadable) {
        const std::lock_guard<std::mutex> lock(g_rereadableMutex);
        // Expired entries go whenever a new one is added, so the list does not grow with clips
        // long gone.
        std::erase_if(g_rereadable, [](const auto& c) { return c.expired(); });
        g_rereadable.push_back(clip);
    }
    return clip;
}

void AudioClip::ReleaseAllPcm() {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    {
        // Only collects strong references under this lock. The clips are released after it ends,
        // since ReleasePcm may have to wait for a clip whose reader is still running.
        const std::lock_guard<std::mutex> lock(g_rereadableMutex);
        for (const auto& c : g_rereadable) {
            if (auto clip = c.lock()) {
                clips.push_back(std::move(clip));
            }
        }
    }
    for (const auto& clip : clips) {
        clip->ReleasePcm();
    }
}

AudioClip::AudioClip(Key, std::vector<std::int16_t> pcm, int channels, int sampleRate,
                     std::string name, Reader reader)
    : pcm_(std::move(pcm)),
      frames_(pcm_.size() / static_cast<std::size_t>(channels)),
      channels_(channels),
      sampleRate_(sampleRate),
      name_(std::move(name)),
      reader_(std::move(reader)) {}

// The lock is held while the reader runs, so threads asking together cause one read. The mutex is
// not recursive: a reader must not ask this same clip for its samples.
const std::vector<std::int16_t>& AudioClip::Pcm16() const {
    const std::lock_guard<std::mutex> lock(pcmMutex_);
    if (pcm_.empty() && reader_) {
        pcm_ = reader_();
        // An empty result fails this test too. A stereo clip of 100 frames must get 200 samples
        // back, or it gets 200 zeros, which keep its length and stop further read attempts until
        // the next release.
        if (pcm_.size() != frames_ * static_cast<std::size_t>(channels_)) {
            Log::Warning("the sound '" + name_ + "' could not be read again; it plays silent");
            pcm_.assign(frames_ * static_cast<std::size_t>(channels_), 0);
        }
    }
    return pcm_;
}

void AudioClip::ReleasePcm() const {
    if (!reader_) {
        return;
    }
    const std::lock_guard<std::mutex> lock(pcmMutex_);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::int16_t>().swap(pcm_);
}

bool AudioClip::HasPcm() const {
    const std::lock_guard<std::mutex> lock(pcmMutex_);
    return !pcm_.empty();
}

float AudioClip::Length() const {
    // Uses the stored frame count, so it works while the samples are released: 66150 frames at
    // 44100 give 1.5 seconds.
    return static_cast<float>(static_cast<double>(FrameCount()) / sampleRate_);
}

std::vector<float> AudioClip::Samples() const {
    const std::vector<std::int16_t>& pcm = Pcm16();
    std::vector<float> samples(pcm.size());
    std::transform(pcm.begin(), pcm.end(), samples.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32767.0f; });
    return samples;
}

bool AudioClip::SaveWav(const std::string& path) const {
    const std::vector<std::int16_t>& pcm = Pcm16();
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * sizeof(std::int16_t));
    const auto blockAlign = static_cast<std::uint16_t>(channels_ * 2);

    std::string header;
    header.reserve(44);
    header += "RIFF";
    // Counts what follows this field: 36 more header bytes and the data. 100 mono frames make 200
    // data bytes, so 236 here and 244 in the whole file.
    PutU32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    PutU32(header, 16);
    PutU16(header, 1);  // integer PCM
    PutU16(header, static_cast<std::uint16_t>(channels_));
    PutU32(header, static_cast<std::uint32_t>(sampleRate_));
    // Bytes per second: 44100 stereo frames of 4 bytes give 176400.
    PutU32(header, static_cast<std::uint32_t>(sampleRate_) * blockAlign);
    PutU16(header, blockAlign);
    PutU16(header, 16);
    header += "data";
    PutU32(header, dataBytes);

    std::string body;
    body.reserve(dataBytes);
    for (std::int16_t s : pcm) {
        PutU16(body, static_cast<std::uint16_t>(s));
    }

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes what is still buffered, so the test below also catches a late write error as
    // well as a failed open.
    out.close();
    if (!out) {
        Log::Error("could not write sound file " + path);
        return false;
    }
    return true;
}

}  // namespace hr
