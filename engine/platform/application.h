#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace hr {

// Services of the running program: quitting, opening web pages, the version, the screen
// height and the device clock. The clock and the page opener can be replaced (tests fix the
// time and record pages instead of opening a browser).
class Application {
public:
    // A moment on the device's wall clock.
    using TimePoint = std::chrono::system_clock::time_point;
    // A stand-in for the device clock.
    using Clock = std::function<TimePoint()>;
    // Opens a page; true when it was handed over.
    using UrlOpener = std::function<bool(const std::string& url)>;

    // The screen height in pixels until a window sets another.
    static constexpr int DEFAULT_SCREEN_HEIGHT = 1280;

    // Ends the game at the end of this frame through the current World; with no world the
    // quit hook runs instead.
    static void Quit();
    // What Quit does when there is no world; empty for nothing.
    static void SetQuitHook(std::function<void()> hook);

    // Opens an http or https address in the player's browser (SDL_OpenURL, no shell). Any
    // other address is refused with a warning. True when the page was handed over.
    static bool OpenUrl(std::string_view url);
    // An empty opener restores the browser.
    static void SetUrlOpener(UrlOpener opener);
    // "http://" or "https://" (any letter case), a host, and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    // The game's version, as built.
    static std::string_view Version();

    // The screen height in pixels, as last set; any thread may ask.
    static int ScreenHeight();
    // Records the screen height; heights of 0 or less are ignored.
    static void SetScreenHeight(int height);

    // The device clock; an empty clock restores it.
    static TimePoint Now();
    // Now, broken into the fields of the local time zone.
    static std::tm LocalNow();
    // `time` in the fields of the local time zone.
    static std::tm ToLocal(TimePoint time);
    // Replaces the device clock (tests fix the time).
    static void SetClock(Clock clock);
};

}  // namespace hr
