#include "engine/audio/audio.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace hr {

namespace {
bool g_deviceEnabled = true;

// libasound's error handler (snd_lib_error_handler_t), declared here so the build needs no ALSA
// headers: OpenAL-soft loads the library by itself when it plays through ALSA.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void AlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                 const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Info(std::string("sound library: ") + text);
}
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

void Audio::QuietLibraryMessages() {
    // OpenAL-soft prints its errors itself unless told not to; a level the player set wins.
    if (Log::EchoLevel() > LogLevel::Info) {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
    // ALSA prints a line for every step of a failed open; its messages join ours instead. The
    // library stays loaded, so the handler holds for OpenAL-soft's own load of it.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa != nullptr) {
        if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&AlsaMessage);
        }
    }
}

}  // namespace hr
