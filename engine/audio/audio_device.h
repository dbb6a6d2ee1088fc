#pragma once

#include <cstddef>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace hr {

// The process's one OpenAL output: device, context, and one 16-bit buffer per clip. The audio
// system of each world and every source made on it share it, so it closes only after the last
// of them, and always in the order sources, buffers, context, device.
class AudioDevice {
    struct Key {
        explicit Key() = default;
    };
    struct Handles;

public:
    // An OpenAL source name; 0 for none.
    using SourceId = unsigned int;

    // The open device, opened on first use; null when the device is turned off or none can be
    // opened (tried once per process, so a machine without sound stays quiet and fast).
    static std::shared_ptr<AudioDevice> Acquire();
    // Whether the device is open now in this process.
    static bool IsOpen();
    // True once it is known that no device will open: turned off, or tried and failed.
    static bool Unavailable();

    // Made by Acquire only.
    AudioDevice(Key, std::unique_ptr<Handles> handles);
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    // A new non-positional source; 0 when the device has no more.
    SourceId CreateSource();
    // Stops and frees a source made by CreateSource.
    void DeleteSource(SourceId source);
    // Puts the clip's buffer on the source (uploading the clip on first use); false on failure.
    // A null clip takes the buffer off.
    bool Attach(SourceId source, const AudioClipPtr& clip);
    // Playback speed of the source.
    void SetPitch(SourceId source, float pitch);
    // Linear volume of the source, 0 to 1.
    void SetGain(SourceId source, float gain);
    // Whether the source starts its clip over at its end.
    void SetLooping(SourceId source, bool loop);
    // Plays the attached clip from its start.
    void Play(SourceId source);
    // Stops the source; Play starts it over.
    void Stop(SourceId source);
    // Whether the device is playing the source now.
    bool IsPlaying(SourceId source) const;
    // Seconds into the attached clip.
    float Offset(SourceId source) const;

    // Clip buffers uploaded and still in use (leak checks).
    std::size_t BufferCount() const;

private:
    unsigned int BufferFor(const AudioClipPtr& clip);
    void DropExpiredBuffers();

    std::unique_ptr<Handles> handles_;
};

}  // namespace hr
