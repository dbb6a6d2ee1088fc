/*
 * Sends each message through one shared, mutex-guarded state to two independent outputs: a capture
 * list and stderr. Queries scan that same list, which grows until it is cleared; switching capture
 * off leaves its entries in place.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace hr {
namespace {
struct LogState {
    std::mutex mutex;  // workers may log too
    LogLevel echoLevel = LogLevel::Info;
    bool capture = false;
    std::vector<LogEntry> captured;
};
LogState& State() {
    // Built on the first call, exactly once even when threads race here, so code running before
    // main can log too.
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.capture) {
        s.captured.push_back({level, std::string(message)});
    }
    // Capture ignores this threshold: at the default Info, a Debug message is kept but not
    // printed.
    if (level >= s.echoLevel) {
        // One line a message on the terminal, whatever the text holds.
        std::string line(message);
        // Each break character becomes its own blank, so "\r\n" prints as two; the captured copy
        // keeps its breaks.
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()),
                     line.data());
    }
}

void Log::SetEchoLevel(LogLevel level) {
    State().echoLevel = level;
}
LogLevel Log::EchoLevel() {
    return State().echoLevel;
}
void Log::SetCapture(bool on) {
    State().capture = on;
}
const std::vector<LogEntry>& Log::Captured() {
    return State().captured;
}
void Log::ClearCaptured() {
    State().captured.clear();
}

bool Log::Contains(std::string_view text) {
    return Count(text) > 0;
}

std::size_t Log::Count(std::string_view text) {
    std::size_t n = 0;
    for (const LogEntry& e : State().captured) {
        // Counts messages, not occurrences: "aXbX" adds 1 for "X". An empty text matches every
        // entry.
        if (e.message.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace hr
