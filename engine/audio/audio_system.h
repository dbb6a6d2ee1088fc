#pragma once

#include <memory>

#include "engine/core/world.h"

namespace hr {

class AudioDevice;

// A world's link to the sound device. Sources ask it for the device on their first Play; the
// device opens then (once per process) unless Audio::SetDeviceEnabled(false) was called.
class AudioSystem final : public WorldSystem {
public:
    // Holds no device until a source first asks.
    AudioSystem();
    ~AudioSystem() override;

    // The open device, or null when this world plays silently.
    const std::shared_ptr<AudioDevice>& Device();
    // True when sources of this world are heard; opens the device if it is not yet.
    bool HasDevice() { return Device() != nullptr; }

private:
    std::shared_ptr<AudioDevice> device_;
    bool asked_ = false;
};

}  // namespace hr
