#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/http_client.h"

namespace hr {

// One time query: the time, or why there is none. There is none only when the time server
// answered with no time we can read (no Date header, or one that is not the fixed-length HTTP
// form); unlike a web error that is not hidden behind the device clock, and each caller
// decides what its step does without a time.
struct NetworkTimeResult {
    // The time; nothing when the answer could not be read.
    std::optional<std::chrono::system_clock::time_point> time;

    // Why there is no time; empty when there is one.
    std::string error;
};

// The current time from the Date header of a web server's answer, so that daily limits do not
// follow the device clock while the network is reachable.
//
// The result is an instant (system_clock counts UTC seconds since the epoch); it becomes the
// device's local time where it is shown or broken into fields (Application::ToLocal), exactly as
// the device clock's own time points do. Nothing is cached: every call is one blocking request
// on the caller's thread, bounded by the time-out.
class NetworkTime {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Fetch = std::function<HttpResult(const std::string& url, const HttpOptions& options)>;

    // An empty `url` means the device clock, without any request. An empty `fetch` is HttpGet.
    NetworkTime(std::string url, std::chrono::milliseconds timeout, Fetch fetch = {});

    // The server's time; the device clock (Application::Now) when the web fails us (no
    // connection, name not resolved, time-out, a status of 400 or above); no time, with the
    // reason, for anything else.
    NetworkTimeResult Now() const;

    // "Sun, 06 Nov 1994 08:49:37 GMT" exactly (English names, two-digit day, 24-hour time,
    // the weekday matching the date, a year from 1970 to 2200), read as UTC. Nothing for any
    // other text.
    static std::optional<TimePoint> ParseHttpDate(std::string_view text);

private:
    std::string url_;
    std::chrono::milliseconds timeout_;
    Fetch fetch_;
};

}  // namespace hr
