#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// One process-wide log. Messages at or above the echo level go to stderr, one line each (line
// breaks in a message print as blanks); when capture is on (tests), every message is also
// kept so a test can read what the game said. Any thread may write; reading what was
// captured is for the frame thread.
class Log {
public:
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    static void SetEchoLevel(LogLevel level);
    static LogLevel EchoLevel();

    static void SetCapture(bool on);
    static const std::vector<LogEntry>& Captured();
    static void ClearCaptured();
    // True when a captured message contains `text`.
    static bool Contains(std::string_view text);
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
