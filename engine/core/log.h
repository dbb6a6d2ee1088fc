#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

// How serious a message is; also the echo threshold.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// One captured message.
struct LogEntry {
    // Its level.
    LogLevel level;
    // Its text as written.
    std::string message;
};

// One process-wide log. Messages at or above the echo level go to stderr, one line each (line
// breaks in a message print as blanks); when capture is on (tests), every message is also
// kept so a test can read what the game said. Any thread may write; reading what was
// captured is for the frame thread.
class Log {
public:
    // Detail for a developer; not echoed by default.
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    // What happened, for a player's log.
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    // Something went wrong and the game carried on.
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    // Something failed; the game may be missing part of what it should do.
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    // Logs `message` at `level`: echoed when at or above the echo level, kept when capturing.
    static void Write(LogLevel level, std::string_view message);

    // The lowest level written to stderr.
    static void SetEchoLevel(LogLevel level);
    // The lowest level written to stderr now.
    static LogLevel EchoLevel();

    // Turns keeping of every message on or off (tests).
    static void SetCapture(bool on);
    // Messages kept since capture began or was cleared, oldest first.
    static const std::vector<LogEntry>& Captured();
    // Forgets the kept messages.
    static void ClearCaptured();
    // True when a captured message contains `text`.
    static bool Contains(std::string_view text);
    // How many captured messages contain `text`.
    static std::size_t Count(std::string_view text);
};

// Runs `fn` and logs anything it throws, of any type, as the error "<label()> threw: <reason>"
// instead of letting it pass. `label` is only called when something was thrown. True when
// `fn` returned normally.
template <typename F, typename L>
bool CatchAndLog(F&& fn, L&& label) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string(label()) + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(label()) + " threw: unknown exception");
    }
    return false;
}

}  // namespace hr
