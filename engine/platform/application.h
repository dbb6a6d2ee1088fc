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
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using UrlOpener = std::function<bool(const std::string& url)>;

    static constexpr int DEFAULT_SCREEN_HEIGHT = 1280;

    // Ends the game at the end of this frame through the current World; with no world the
    // quit hook runs instead.
    static void Quit();
    static void SetQuitHook(std::function<void()> hook);

    // Opens an http or https address in the player's browser (SDL_OpenURL, no shell). Any
    // other address is refused with a warning. True when the page was handed over.
    static bool OpenUrl(std::string_view url);
    // An empty opener restores the browser.
    static void SetUrlOpener(UrlOpener opener);
    // "http://" or "https://" (any letter case), a host, and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    static std::string_view Version();

    static int ScreenHeight();
    static void SetScreenHeight(int height);

    // The device clock; an empty clock restores it.
    static TimePoint Now();
    static std::tm LocalNow();
    static std::tm ToLocal(TimePoint time);
    static void SetClock(Clock clock);
};

}  // namespace hr
