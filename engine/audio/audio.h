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
    // Keeps the sound libraries off the terminal: ALSA's messages go to the log as info, and
    // OpenAL-soft's own printing is off while the log shows no info. Call once, before any
    // thread starts (it sets an environment variable) and before the device opens.
    static void QuietLibraryMessages();
};

}  // namespace hr
