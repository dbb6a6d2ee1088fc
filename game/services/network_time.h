#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/http_client.h"
#include "engine/platform/job_queue.h"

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
// the device clock's own time points do. Now() is one blocking request on the caller's thread,
// bounded by the time-out: the game asks through NetworkClock, which keeps it off the frame.
class NetworkTime {
public:
    // A moment on the wall clock, as the server's time is told.
    using TimePoint = std::chrono::system_clock::time_point;
    // Makes one GET request; tests put a fake in its place.
    using Fetch = std::function<HttpResult(const std::string& url, const HttpOptions& options)>;

    // An empty `url` means the device clock, without any request. An empty `fetch` is HttpGet.
    NetworkTime(std::string url, std::chrono::milliseconds timeout, Fetch fetch = {});

    // The server's time; the device clock (Application::Now) when the web fails us (no
    // connection, name not resolved, time-out, a status of 400 or above); no time, with the
    // reason, for anything else.
    NetworkTimeResult Now() const;

    // What one answer of the server (or its failure) says the time is, as Now() does.
    static NetworkTimeResult FromAnswer(const HttpResult& answer);
    // A request bounded by `timeout`, for connecting and for the whole of it.
    static HttpOptions RequestOptions(std::chrono::milliseconds timeout);

    // "Sun, 06 Nov 1994 08:49:37 GMT" exactly (English names, two-digit day, 24-hour time,
    // the weekday matching the date, a year from 1970 to 2200), read as UTC. Nothing for any
    // other text.
    static std::optional<TimePoint> ParseHttpDate(std::string_view text);

private:
    std::string url_;
    std::chrono::milliseconds timeout_;
    Fetch fetch_;
};

// The answer to one time question; filled in on a later frame, or at once.
class NetworkTimeAnswer {
public:
    // Whether the answer has arrived; read Result only then.
    bool Ready() const { return ready_; }
    // The time, or why there is none; meaningful once Ready().
    const NetworkTimeResult& Result() const { return result_; }

private:
    friend class NetworkClock;
    bool ready_ = false;
    NetworkTimeResult result_;
};

// Network time that never holds up a frame: the request runs on a job queue, off the frame
// thread, and its answer comes on a later frame (at once when no server is set, without any
// request). A question asked while a request to the same server is out shares its answer, so
// there is one request in flight at a time. A routine waits for the answer a frame at a time:
//   auto answer = clock.Ask(url, timeout);
//   while (!answer->Ready()) co_await NextFrame();
class NetworkClock {
public:
    // An empty `fetch` is HttpGet.
    explicit NetworkClock(JobMode mode, NetworkTime::Fetch fetch = {});
    NetworkClock(const NetworkClock&) = delete;
    NetworkClock& operator=(const NetworkClock&) = delete;
    // Cancels a request still out; its answer never comes.
    ~NetworkClock();

    // An empty `url` means the device clock. See NetworkTime::Now for what the answer holds.
    std::shared_ptr<const NetworkTimeAnswer> Ask(const std::string& url,
                                                 std::chrono::milliseconds timeout);
    // Requests sent so far.
    int Requests() const { return requests_; }

private:
    NetworkTime::Fetch fetch_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::string inFlightUrl_;
    std::shared_ptr<NetworkTimeAnswer> inFlight_;
    int requests_ = 0;
    // Last: it goes first, so no answer arrives while the rest is taken apart.
    std::unique_ptr<JobQueue> jobs_;
};

}  // namespace hr
