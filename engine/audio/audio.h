#pragma once

namespace hr {

// Process-wide sound settings.
class Audio {
public:
    // Whether sources may open the default output device. Headless runs and tests turn it off
    // before the first sound plays; every source then runs silently on game time but keeps its
    // state. Takes effect for worlds that have not opened the device yet.
    static void SetDeviceEnabled(bool enabled);
    // Whether sources may open the output device.
    static bool DeviceEnabled();
    // True while an output device is open in this process.
    static bool DeviceOpen();
};

}  // namespace hr
