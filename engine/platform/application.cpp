/*
 * Keeps the process-wide settings behind the Application calls in one mutex-guarded object.
 * Setters replace a value under the lock; calls that run a callback copy it under the lock and
 * invoke the copy after releasing it. An empty callback selects the built-in path: the system
 * clock, the platform's browser call or, for quitting without a world, just a warning.
 */
#include "engine/platform/application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

#include <cctype>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/world.h"

#ifdef __EMSCRIPTEN__
// A new tab that cannot reach back into the game's page.
EM_JS(void, OpenTab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
#endif

namespace hr {
namespace {

constexpr std::size_t MAX_URL_LENGTH = 2048;

struct AppState {
    std::mutex mutex;
    std::function<void()> quitHook;
    Application::UrlOpener opener;
    Application::Clock clock;
    int screenHeight = Application::DEFAULT_SCREEN_HEIGHT;
};

// Built on the first call, so static initialisers elsewhere can use it in any order; the language
// makes that construction thread-safe.
AppState& State() {
    static AppState state;
    return state;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

#ifdef __EMSCRIPTEN__
bool OpenInBrowser(const std::string& url) {
    OpenTab(url.c_str());
    return true;
}
#else
bool OpenInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}
#endif

}  // namespace

void Application::Quit() {
    if (World* world = World::Current()) {
        world->RequestQuit();
        return;
    }
    // The hook runs from a copy with the mutex free. The mutex is not recursive, so a hook that
    // calls SetQuitHook or ScreenHeight would otherwise lock it twice.
    std::function<void()> hook;
    {
        std::lock_guard lock(State().mutex);
        hook = State().quitHook;
    }
    if (hook) {
        hook();
    } else {
        Log::Warning("quit asked for with no world and no quit hook");
    }
}

void Application::SetQuitHook(std::function<void()> hook) {
    std::lock_guard lock(State().mutex);
    State().quitHook = std::move(hook);
}

bool Application::IsWebAddress(std::string_view url) {
    if (url.size() > MAX_URL_LENGTH) {
        return false;
    }
    std::size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    for (char c : url) {
        // Where char is signed, bytes of UTF-8 text would be negative and pass for control
        // characters without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            return false;
        }
    }
    // A host must follow the scheme.
    return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' &&
           url[hostStart] != '#';
}

bool Application::OpenUrl(std::string_view url) {
    if (url.empty()) {
        Log::Warning("no address to open (not configured)");
        return false;
    }
    if (!IsWebAddress(url)) {
        Log::Warning("refusing to open \"" + std::string(url) + "\": not an http or https address");
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard lock(State().mutex);
        opener = State().opener;
    }
    // A view need not end in a null character; the copy supplies the one c_str() promises.
    const std::string address(url);
    return opener ? opener(address) : OpenInBrowser(address);
}

void Application::SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(State().mutex);
    State().opener = std::move(opener);
}

std::string_view Application::Version() {
    return HIGHRISE_VERSION;
}

int Application::ScreenHeight() {
    std::lock_guard lock(State().mutex);
    return State().screenHeight;
}

void Application::SetScreenHeight(int height) {
    if (height <= 0) {
        return;
    }
    std::lock_guard lock(State().mutex);
    State().screenHeight = height;
}

Application::TimePoint Application::Now() {
    Clock clock;
    {
        std::lock_guard lock(State().mutex);
        clock = State().clock;
    }
    return clock ? clock() : std::chrono::system_clock::now();
}

std::tm Application::LocalNow() {
    return ToLocal(Now());
}

std::tm Application::ToLocal(TimePoint time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // Fills the caller's own struct, so threads do not share the static buffer that localtime
    // returns.
    localtime_r(&t, &local);
    return local;
}

void Application::SetClock(Clock clock) {
    std::lock_guard lock(State().mutex);
    State().clock = std::move(clock);
}

}  // namespace hr
