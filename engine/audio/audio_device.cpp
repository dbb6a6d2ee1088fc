/*
 * Opens the default OpenAL output, keeps its context, and turns clips into buffers that sources
 * play. Acquire hands out one shared object and remembers it only weakly, so the holders decide
 * how long the device stays open. Attach leads to BufferFor, which finds the clip's buffer or
 * uploads one and then lets the clip drop its samples. A failed open is remembered for the rest of
 * the process, and Acquire then releases the samples of clips that can read them again. Nothing
 * here takes a lock around this state, so calls must not overlap.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace hr {

struct AudioDevice::Handles {
    // The weak pointer lets a clip die while its buffer exists; the raw address is only compared,
    // never followed.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        ALuint id = 0;
    };
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Buffer> buffers;
    // Names made by CreateSource and not yet deleted; DeleteSource and the destructor work from
    // this list.
    std::vector<ALuint> sources;
};

namespace {

std::weak_ptr<AudioDevice> g_device;
// Set by the first failed open and never cleared.
bool g_openFailed = false;

// Reading the OpenAL error also clears it. CreateSource and BufferFor call alGetError beforehand,
// so an older error is not blamed on their own call.
bool CheckAl(const char* what) {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        Log::Warning(std::string("OpenAL error in ") + what + ": " +
                     std::to_string(static_cast<int>(error)));
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Acquire() {
    // Comes before the enabled test, so a device already open is still handed out after the
    // setting is turned off.
    if (auto open = g_device.lock()) {
        return open;
    }
    if (!Audio::DeviceEnabled() || g_openFailed) {
        AudioClip::ReleaseAllPcm();  // nothing will play them
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (handles->device == nullptr) {
        g_openFailed = true;
        Log::Warning("no sound device could be opened; sounds will be silent");
        AudioClip::ReleaseAllPcm();
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    // No AudioDevice exists yet whose destructor could clean up, and Handles frees nothing itself,
    // so both handles are closed by hand here, context before device.
    if (handles->context == nullptr || alcMakeContextCurrent(handles->context) == ALC_FALSE) {
        if (handles->context != nullptr) {
            alcDestroyContext(handles->context);
        }
        alcCloseDevice(handles->device);
        g_openFailed = true;
        Log::Warning("the sound device could not be set up; sounds will be silent");
        AudioClip::ReleaseAllPcm();
        return nullptr;
    }
    alGetError();
    auto device = std::make_shared<AudioDevice>(Key{}, std::move(handles));
    g_device = device;
    const ALCchar* name = alcGetString(device->handles_->device, ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("sound device open: ") + (name != nullptr ? name : "default"));
    return device;
}

bool AudioDevice::IsOpen() {
    return !g_device.expired();
}

// Stays false before the first attempt to open while the device is enabled, even on a machine
// without sound.
bool AudioDevice::Unavailable() {
    return !Audio::DeviceEnabled() || g_openFailed;
}

AudioDevice::AudioDevice(Key, std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

AudioDevice::~AudioDevice() {
    // Sources hold this device, so normally none are left; a buffer still on a source could
    // not be deleted, so any stragglers go first.
    for (ALuint source : handles_->sources) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    for (const Handles::Buffer& buffer : handles_->buffers) {
        alDeleteBuffers(1, &buffer.id);
    }
    // A context must not be current when it is destroyed, and the device can close only once its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles_->context);
    alcCloseDevice(handles_->device);
}

AudioDevice::SourceId AudioDevice::CreateSource() {
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (!CheckAl("alGenSources")) {
        return 0;
    }
    // Game sounds are not placed in space: keep them at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // With relative positioning, zero is the listener's own place; the zero rolloff below removes
    // any fading with distance.
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    handles_->sources.push_back(source);
    return source;
}

void AudioDevice::DeleteSource(SourceId source) {
    auto& sources = handles_->sources;
    auto it = std::find(sources.begin(), sources.end(), source);
    // An id not in the list, such as 0 or one already deleted, is ignored.
    if (it == sources.end()) {
        return;
    }
    sources.erase(it);
    ALuint id = source;
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
    // Drops any error from the deletion so that a later check does not report it.
    alGetError();
}

bool AudioDevice::Attach(SourceId source, const AudioClipPtr& clip) {
    // OpenAL refuses to change the buffer of a source that is playing, so it stops first.
    alSourceStop(source);
    if (clip == nullptr) {
        alSourcei(source, AL_BUFFER, 0);
        return CheckAl("detach buffer");
    }
    // If this fails, the source is stopped but still has its previous buffer.
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) {
        return false;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return CheckAl("attach buffer");
}

unsigned int AudioDevice::BufferFor(const AudioClipPtr& clip) {
    for (const Handles::Buffer& buffer : handles_->buffers) {
        // The address alone is not enough: a new clip may sit where a dead one was. The dead
        // clip's weak pointer locks to null, which does not match.
        if (buffer.key == clip.get() && buffer.clip.lock() == clip) {
            return buffer.id;
        }
    }
    // Expired buffers are swept only here, when a clip has no buffer yet and an upload is about to
    // follow.
    DropExpiredBuffers();

    // Reads the samples back if the clip had released them.
    const std::vector<std::int16_t>& pcm = clip->Pcm16();
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (!CheckAl("alGenBuffers")) {
        return 0;
    }
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 1000 stereo frames are 2000 samples, so 4000.
    alBufferData(id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 clip->SampleRate());
    if (!CheckAl("alBufferData")) {
        // The id is not in the list yet, so nothing else would free it.
        alDeleteBuffers(1, &id);
        return 0;
    }
    // The device keeps its own copy: one that can be read again need not stay twice.
    clip->ReleasePcm();
    handles_->buffers.push_back({clip, clip.get(), id});
    return id;
}

void AudioDevice::DropExpiredBuffers() {
    // A clip that is gone is on no source (a source keeps its clip alive while attached).
    auto& buffers = handles_->buffers;
    // The test itself deletes the OpenAL buffer, which works because remove_if applies it exactly
    // once to each entry.
    auto gone = std::remove_if(buffers.begin(), buffers.end(), [](const Handles::Buffer& b) {
        if (!b.clip.expired()) {
            return false;
        }
        alDeleteBuffers(1, &b.id);
        return true;
    });
    buffers.erase(gone, buffers.end());
    alGetError();
}

void AudioDevice::SetPitch(SourceId source, float pitch) {
    alSourcef(source, AL_PITCH, pitch);
}

void AudioDevice::SetGain(SourceId source, float gain) {
    alSourcef(source, AL_GAIN, gain);
}

void AudioDevice::SetLooping(SourceId source, bool loop) {
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::Play(SourceId source) {
    alSourcePlay(source);
}

void AudioDevice::Stop(SourceId source) {
    alSourceStop(source);
}

bool AudioDevice::IsPlaying(SourceId source) const {
    // Starts as stopped, so a failed query reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioDevice::Offset(SourceId source) const {
    ALfloat seconds = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

std::size_t AudioDevice::BufferCount() const {
    return handles_->buffers.size();
}

}  // namespace hr
