/*
 * Acquires the shared device on first request and remembers the answer, even null, so a silent
 * world stays silent.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_device.h"

namespace hr {

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

const std::shared_ptr<AudioDevice>& AudioSystem::Device() {
    if (!asked_) {
        asked_ = true;
        device_ = AudioDevice::Acquire();
    }
    return device_;
}

}  // namespace hr
