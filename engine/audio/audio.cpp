/*
 * Holds the process-wide sound switch, which AudioDevice::Acquire reads before opening a device,
 * and forwards the open query to AudioDevice.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_device.h"

namespace hr {

namespace {
bool g_deviceEnabled = true;
}  // namespace

void Audio::SetDeviceEnabled(bool enabled) {
    g_deviceEnabled = enabled;
}
bool Audio::DeviceEnabled() {
    return g_deviceEnabled;
}
bool Audio::DeviceOpen() {
    return AudioDevice::IsOpen();
}

}  // namespace hr
