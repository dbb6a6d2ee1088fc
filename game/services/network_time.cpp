#include "game/services/network_time.h"

#include <array>
#include <cctype>
#include <utility>

#include "engine/platform/application.h"

namespace hr {
namespace {

constexpr std::array<std::string_view, 7> DAY_NAMES = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> MONTH_NAMES = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int MIN_YEAR = 1970;
constexpr int MAX_YEAR = 2200;

// Names are compared as the invariant culture does: ignoring letter case.
int FindName(std::string_view text, const auto& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < 3; ++k) {
            if (std::tolower(static_cast<unsigned char>(text[k])) !=
                std::tolower(static_cast<unsigned char>(names[i][k]))) {
                same = false;
                break;
            }
        }
        if (same) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Exactly `digits` decimal digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

NetworkTime::NetworkTime(std::string url, std::chrono::milliseconds timeout, Fetch fetch)
    : url_(std::move(url)), timeout_(timeout), fetch_(std::move(fetch)) {
    if (!fetch_) {
        fetch_ = [](const std::string& u, const HttpOptions& o) { return HttpGet(u, o); };
    }
}

std::optional<NetworkTime::TimePoint> NetworkTime::ParseHttpDate(std::string_view text) {
    // "ddd, dd MMM yyyy HH:mm:ss 'GMT'": every field has a fixed width, so the shape is checked
    // first and its fields read afterwards.
    constexpr std::string_view SHAPE = "ddd, dd MMM yyyy HH:mm:ss GMT";
    if (text.size() != SHAPE.size()) {
        return std::nullopt;
    }
    for (std::size_t i : {3u, 4u, 7u, 11u, 16u, 19u, 22u, 25u}) {
        if (text[i] != SHAPE[i]) {
            return std::nullopt;
        }
    }
    if (text.substr(26) != "GMT") {
        return std::nullopt;
    }
    const int weekday = FindName(text.substr(0, 3), DAY_NAMES);
    const int month = FindName(text.substr(8, 3), MONTH_NAMES);
    const int day = Digits(text, 5, 2);
    const int year = Digits(text, 12, 4);
    const int hour = Digits(text, 17, 2);
    const int minute = Digits(text, 20, 2);
    const int second = Digits(text, 23, 2);
    // A date outside these years is a broken server or clock, not the time.
    if (weekday < 0 || month < 0 || day < 0 || year < MIN_YEAR || year > MAX_YEAR || hour < 0 ||
        minute < 0 || second < 0) {
        return std::nullopt;
    }
    using namespace std::chrono;
    // Fields that do not make a date or a time of day (31 Nov, second 60) are not one, and a
    // weekday that contradicts the date makes the text a different, invalid date.
    const year_month_day date{std::chrono::year(year),
                              std::chrono::month(static_cast<unsigned>(month + 1)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const sys_days days(date);
    if (std::chrono::weekday(days).c_encoding() != static_cast<unsigned>(weekday)) {
        return std::nullopt;
    }
    const sys_seconds instant = days + hours(hour) + minutes(minute) + seconds(second);
    return time_point_cast<system_clock::duration>(instant);
}

HttpOptions NetworkTime::RequestOptions(std::chrono::milliseconds timeout) {
    HttpOptions options;
    options.TotalTimeout = timeout;
    options.ConnectTimeout = timeout;
    return options;
}

NetworkTimeResult NetworkTime::Now() const {
    if (url_.empty()) {
        return {Application::Now(), {}};
    }
    return FromAnswer(fetch_(url_, RequestOptions(timeout_)));
}

NetworkTimeResult NetworkTime::FromAnswer(const HttpResult& answer) {
    if (answer.IsWebError()) {
        // The network is simply not there for us; the device clock stands in, silently.
        return {Application::Now(), {}};
    }
    if (!answer.Ok()) {
        return {std::nullopt, "cannot ask the time server: " + answer.error};
    }
    const std::optional<std::string> date = answer.HeaderValue("date");
    if (!date) {
        return {std::nullopt, "the time server's answer has no Date header"};
    }
    const std::optional<TimePoint> parsed = ParseHttpDate(*date);
    if (!parsed) {
        // Quoted in part only: the text comes from outside.
        return {std::nullopt, "the time server's Date header \"" + date->substr(0, 40) +
                                  "\" is not an HTTP date"};
    }
    return {*parsed, {}};
}

// ---------------------------------------------------------------- NetworkClock

NetworkClock::NetworkClock(JobMode mode, NetworkTime::Fetch fetch)
    : fetch_(std::move(fetch)), jobs_(JobQueue::Make(mode)) {
    if (!fetch_) {
        fetch_ = [](const std::string& u, const HttpOptions& o) { return HttpGet(u, o); };
    }
}

NetworkClock::~NetworkClock() {
    cancel_->store(true);
}

std::shared_ptr<const NetworkTimeAnswer> NetworkClock::Ask(const std::string& url,
                                                           std::chrono::milliseconds timeout) {
    if (url.empty()) {
        auto now = std::make_shared<NetworkTimeAnswer>();
        now->ready_ = true;
        now->result_ = {Application::Now(), {}};
        return now;
    }
    if (inFlight_ && inFlightUrl_ == url) {
        return inFlight_;
    }
    auto answer = std::make_shared<NetworkTimeAnswer>();
    inFlight_ = answer;
    inFlightUrl_ = url;
    ++requests_;
    HttpOptions options = NetworkTime::RequestOptions(timeout);
    options.Cancel = cancel_;
    auto reply = std::make_shared<HttpResult>();
    jobs_->Push([reply, fetch = fetch_, url, options] { *reply = fetch(url, options); },
                [this, answer, reply] {
                    // Read here, on the frame thread: the device clock stands in on a web error.
                    answer->result_ = NetworkTime::FromAnswer(*reply);
                    answer->ready_ = true;
                    if (inFlight_ == answer) {
                        inFlight_.reset();
                    }
                });
    return answer;
}

}  // namespace hr
