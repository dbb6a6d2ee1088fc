#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/net/http_client.h"

namespace hr {

// The time server answered, but not with a time we can read (no Date header, or one that is
// not the fixed-length HTTP form). Unlike a web error this is not hidden behind the device
// clock: the caller's step stops here.
class NetworkTimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    // connection, name not resolved, time-out, a status of 400 or above). Throws
    // NetworkTimeError for anything else.
    TimePoint Now() const;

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
