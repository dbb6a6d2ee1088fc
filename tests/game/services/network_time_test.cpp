/*
 * Exercises reading the time from an HTTP Date header, from the strict text parser up to requests
 * that run beside the game's frames. The fixture pins the device clock in 2031 while the servers
 * answer with a date in 1994, so a result shows by its value which source it came from. Outcomes
 * fall into three groups: a server date, the device clock after a web error or with no server set,
 * and a failed call with an error text. Some tests use real sockets on loopback; others pass in a
 * fetch function, which lets them count, hold or inspect a request.
 */
#include "game/services/network_time.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "tests/support/harness.h"
#include "tests/support/silent_port.h"
#include "tests/support/zone_scope.h"

namespace hr {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr const char* RFC_EXAMPLE = "Sun, 06 Nov 1994 08:49:37 GMT";
// sys_days counts in UTC, so this instant is the same whatever zone the machine is set to.
const system_clock::time_point RFC_INSTANT = sys_days(year(1994) / November / 6) + 8h + 49min + 37s;

// A web server on loopback that answers each path with a given status and Date header.
class TimeServer {
public:
    // The routes are in place before the thread starts to listen. Binding comes first and on its
    // own, because port_ must be known before Url() can build an address. The wait for
    // is_running() keeps a very short test from reaching stop() before the listen loop has begun.
    TimeServer() {
        Route("/", 200, RFC_EXAMPLE);
        Route("/lower-case-name", 200, RFC_EXAMPLE, "date");
        Route("/one-digit-day", 200, "Sun, 6 Nov 1994 08:49:37 GMT");
        Route("/no-date", 200, nullptr);
        Route("/not-found", 404, RFC_EXAMPLE);
        Route("/broken", 500, RFC_EXAMPLE);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~TimeServer() {
        // stop() makes listen_after_bind() return; without it the join would never end.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts handled requests whatever status they were given. It is atomic because handlers run
    // on the server's threads while the test reads it.
    int Requests() const { return requests_; }

private:
    void Route(const char* path, int status, const char* date, const char* name = "Date") {
        // The pointers are copied into the handler, not the text, so callers must pass strings
        // that live as long as the server, as literals do. A null date sends no header at all.
        server_.Get(path, [=, this](const httplib::Request&, httplib::Response& res) {
            ++requests_;
            res.status = status;
            if (date != nullptr) {
                res.set_header(name, date);
            }
            res.set_content("<html></html>", "text/html");
        });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_ = 0;
};

// A device clock fixed far from the server's date, so the two cannot be confused.
class NetworkTimeTest : public ::testing::Test {
protected:
    // The clock is set for the whole process, and the lambda reads device through this on every
    // call. The destructor must therefore take it out again, or a later test would read a fixture
    // that is gone.
    NetworkTimeTest() {
        Application::SetClock([this] { return device; });
        test::CaptureLog();
    }
    ~NetworkTimeTest() override { Application::SetClock({}); }

    static NetworkTime At(const std::string& url) { return NetworkTime(url, 2000ms); }

    // The odd milliseconds make the equality checks strict: a fallback that rounded to whole
    // seconds would not match.
    system_clock::time_point device = sys_days(year(2031) / March / 14) + 15h + 9min + 26s + 535ms;
};

TEST(HttpDate, ParsesOnlyTheFixedLengthForm) {
    struct Case {
        const char* text;
        std::optional<system_clock::time_point> expected;
    };
    // The accepted form is 29 characters long, but several refused rows, such as the misplaced
    // comma and "0x", have that length too, so each position has to be checked. 03:14:08 on 19 Jan
    // 2038 is 2147483648 seconds after the epoch, one more than a signed 32-bit count holds. The
    // rows refused for their year carry the right weekday, so only the range can turn them down.
    const Case cases[] = {
        {RFC_EXAMPLE, RFC_INSTANT},
        {"sun, 06 nov 1994 08:49:37 GMT", RFC_INSTANT},  // names as the invariant culture reads
        {"Thu, 01 Jan 1970 00:00:00 GMT", system_clock::time_point{}},
        {"Tue, 29 Feb 2000 23:59:59 GMT", sys_days(year(2000) / February / 29) + 23h + 59min + 59s},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},    // one-digit day
        {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},     // two-digit year
        {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},    // one-digit hour
        {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},   // another zone name
        {"Sun, 06 Nov 1994 08:49:37 GMT ", std::nullopt},  // trailing blank
        {"Sun 06 Nov 1994 08:49:37 GMT,", std::nullopt},   // comma misplaced
        {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},  // RFC 850
        {"Sun Nov  6 08:49:37 1994", std::nullopt},        // asctime
        {"Mon, 06 Nov 1994 08:49:37 GMT", std::nullopt},   // weekday contradicts the date
        {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},   // no such day
        {"Thu, 29 Feb 1900 08:49:37 GMT", std::nullopt},   // not a leap year
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:60:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:60 GMT", std::nullopt},
        {"Sun, 06 Xyz 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 0x Nov 1994 08:49:37 GMT", std::nullopt},
        {"", std::nullopt},
        // Years outside 1970 to 2200 are a broken clock, and must not wrap or overflow.
        {"Tue, 19 Jan 2038 03:14:08 GMT", sys_days(year(2038) / January / 19) + 3h + 14min + 8s},
        {"Wed, 31 Dec 2200 23:59:59 GMT", sys_days(year(2200) / December / 31) + 23h + 59min + 59s},
        {"Wed, 31 Dec 1969 23:59:59 GMT", std::nullopt},
        {"Sun, 31 Dec 1899 23:59:59 GMT", std::nullopt},
        {"Mon, 01 Jan 0001 00:00:00 GMT", std::nullopt},
        {"Thu, 01 Jan 2201 00:00:00 GMT", std::nullopt},
        {"Thu, 01 Jan 2263 00:00:00 GMT", std::nullopt},
        {"Fri, 31 Dec 9999 23:59:59 GMT", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes in the message make a trailing blank or an empty text visible.
        EXPECT_EQ(NetworkTime::ParseHttpDate(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(NetworkTimeTest, ServerDateIsUniversalTimeShownInTheLocalZone) {
    TimeServer server;
    for (const char* path : {"/", "/lower-case-name"}) {
        EXPECT_EQ(At(server.Url(path)).Now().time, RFC_INSTANT) << path;
    }
    // Checked before the zone loop, which sends three more requests.
    EXPECT_EQ(server.Requests(), 2);  // nothing is cached: one request per call

    struct Zone {
        const char* tz;
        int day, hour, minute;
    };
    // A POSIX TZ offset is what is added to local time to reach UTC, so its sign looks reversed.
    // NPT-5:45 is ahead: 08:49 + 5:45 = 14:34. HST10 is behind: 08:49 - 10:00 = 22:49 on the 5th.
    for (const Zone z :
         {Zone{"UTC0", 6, 8, 49}, Zone{"NPT-5:45", 6, 14, 34}, Zone{"HST10", 5, 22, 49}}) {
        test::ZoneScope zone(z.tz);
        const std::tm local = Application::ToLocal(At(server.Url("/")).Now().time.value());
        EXPECT_EQ(local.tm_year + 1900, 1994) << z.tz;
        EXPECT_EQ(local.tm_mon + 1, 11) << z.tz;
        EXPECT_EQ(local.tm_mday, z.day) << z.tz;
        EXPECT_EQ(local.tm_hour, z.hour) << z.tz;
        EXPECT_EQ(local.tm_min, z.minute) << z.tz;
        EXPECT_EQ(local.tm_sec, 37) << z.tz;
    }
}

// A web error is not a failed call: the caller still gets a time, and an error status outweighs a
// Date header that could be parsed.
TEST_F(NetworkTimeTest, WebErrorsGiveTheDeviceClockAndLogNothing) {
    TimeServer server;
    test::SilentPort closed(false);
    test::SilentPort silent(true);
    // Each case has its own time-out because the silent port uses up all of it; 200ms keeps that
    // wait short.
    struct Case {
        const char* what;
        std::string url;
        milliseconds timeout;
    };
    const Case cases[] = {
        {"404, although it carries a date", server.Url("/not-found"), 2000ms},
        {"500, although it carries a date", server.Url("/broken"), 2000ms},
        {"connection refused", closed.Url(), 2000ms},
        {"no answer in time", silent.Url(), 200ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkTime(c.url, c.timeout).Now().time, device) << c.what;
    }
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(NetworkTimeTest, NoServerSetMeansTheDeviceClockWithoutARequest) {
    int fetches = 0;
    const NetworkTime::Fetch counting = [&](const std::string&, const HttpOptions&) {
        ++fetches;
        HttpResult r;
        r.status = 200;
        r.headers = {{"Date", RFC_EXAMPLE}};
        return r;
    };
    EXPECT_EQ(NetworkTime("", 1000ms, counting).Now().time, device);
    EXPECT_EQ(fetches, 0);
    // The same fetch with a URL set does get called, which shows that the zero above comes from
    // skipping the request and not from a counter that is never reached.
    EXPECT_EQ(NetworkTime("http://127.0.0.1:9/", 1000ms, counting).Now().time, RFC_INSTANT);
    EXPECT_EQ(fetches, 1);
}

TEST_F(NetworkTimeTest, RequestCarriesTheConfiguredTimeOut) {
    HttpOptions seen;
    const NetworkTime::Fetch record = [&](const std::string&, const HttpOptions& o) {
        seen = o;
        HttpResult r;
        r.failure = HttpFailure::WebError;
        return r;
    };
    EXPECT_EQ(NetworkTime("http://127.0.0.1:9/", 750ms, record).Now().time, device);
    EXPECT_EQ(seen.TotalTimeout, 750ms);
    // Connecting is part of the total, so its own limit must not exceed the 750ms allowed for the
    // whole request.
    EXPECT_LE(seen.ConnectTimeout, 750ms);
}

// Unlike a web error, these cases do not fall back to the device clock: time stays empty and error
// says why. The unsupported ftp scheme counts among them.
TEST_F(NetworkTimeTest, AnswersWithoutAReadableDateFailTheCall) {
    TimeServer server;
    for (const std::string& url :
         {server.Url("/no-date"), server.Url("/one-digit-day"), std::string("ftp://127.0.0.1/")}) {
        const NetworkTimeResult result = At(url).Now();
        EXPECT_EQ(result.time, std::nullopt) << url;
        EXPECT_FALSE(result.error.empty()) << url;
    }
}

TEST_F(NetworkTimeTest, GameServicesAsksTheConfiguredServer) {
    test::TestWorld tw;
    TimeServer server;
    GameEnvironment::Options o{
        tw.dataDir(), {{"TimeServerUrl", server.Url("/")}, {"TimeServerTimeoutMs", "500"}}, true};
    // In this mode the request is carried out by a frame step, so the answer is absent before
    // tw.Step() and present after exactly one.
    o.jobs = JobMode::FrameSteps;
    auto env = GameEnvironment::Create(o);
    const auto asked = GameServices::GetNistTime();
    EXPECT_FALSE(asked->Ready()) << "answered inside the call";
    tw.Step();
    ASSERT_TRUE(asked->Ready());
    EXPECT_EQ(asked->Result().time, RFC_INSTANT);

    // The address is read from the settings at each call, so the change takes effect without
    // building a new environment.
    ASSERT_TRUE(env->settings().Set("TimeServerUrl", ""));
    const auto device_ = GameServices::GetNistTime();
    ASSERT_TRUE(device_->Ready()) << "the device clock needs no request";
    EXPECT_EQ(device_->Result().time, device);
    EXPECT_EQ(server.Requests(), 1);
}

// A server whose answer waits until the test lets it go.
class HeldServer {
public:
    NetworkTime::Fetch Fetch() {
        return [this](const std::string&, const HttpOptions&) {
            ++fetches_;
            // Blocks only while the value is still false, so a fetch that starts after Release()
            // returns at once. The third question below relies on that.
            released_.wait(false);
            HttpResult r;
            r.status = 200;
            r.headers = {{"Date", RFC_EXAMPLE}};
            return r;
        };
    }
    void Release() {
        // The store has to come before the notify, since a woken waiter looks at the value again
        // and would go back to sleep on false.
        released_ = true;
        released_.notify_all();
    }
    int Fetches() const { return fetches_; }

private:
    std::atomic<bool> released_ = false;
    std::atomic<int> fetches_ = 0;
};

TEST_F(NetworkTimeTest, CallersWhileARequestIsOutShareItsAnswer) {
    test::TestWorld tw;
    HeldServer server;
    // Declared after server, so it is destroyed first; the fetch holds a pointer to server.
    NetworkClock clock(JobMode::Worker, server.Fetch());
    const auto first = clock.Ask("http://127.0.0.1:9/", 1000ms);
    tw.Step(3);
    const auto second = clock.Ask("http://127.0.0.1:9/", 1000ms);
    EXPECT_EQ(first, second) << "one request in flight, one answer";
    EXPECT_FALSE(first->Ready());
    server.Release();
    ASSERT_TRUE(tw.StepUntilFor([&] { return first->Ready(); }, 5s));
    EXPECT_EQ(first->Result().time, RFC_INSTANT);
    // Counts requests sent, not questions asked: two calls to Ask, one request.
    EXPECT_EQ(clock.Requests(), 1);

    // Once it has come, the next question is a request of its own.
    const auto third = clock.Ask("http://127.0.0.1:9/", 1000ms);
    EXPECT_NE(third, first);
    ASSERT_TRUE(tw.StepUntilFor([&] { return third->Ready(); }, 5s));
    EXPECT_EQ(clock.Requests(), 2);
    EXPECT_EQ(server.Fetches(), 2);
}

// The request runs beside the frames: a server that never answers costs frames nothing, and
// its time-out is a web error like any other.
TEST_F(NetworkTimeTest, ASilentServerHoldsUpNoFrame) {
    test::TestWorld tw;
    test::SilentPort silent(true);
    NetworkClock clock(JobMode::Worker);
    const auto answer = clock.Ask(silent.Url(), 300ms);
    int framesWhileWaiting = 0;
    ASSERT_TRUE(tw.StepUntilFor(
        [&] {
            // The condition is checked as frames are stepped, so its calls stand for frames. A
            // frame that blocked on the request would use up the 300ms in very few of them.
            ++framesWhileWaiting;
            return answer->Ready();
        },
        10s));
    EXPECT_GT(framesWhileWaiting, 10);
    EXPECT_EQ(answer->Result().time, device);
    // The empty error tells a time-out, which is a web error, from a failed call.
    EXPECT_TRUE(answer->Result().error.empty());
}

TEST_F(NetworkTimeTest, ARequestStillOutWhenTheGameEndsIsCancelled) {
    test::SilentPort silent(true);
    // Shared ownership lets the worker write these and the test read them after the clock and the
    // world are gone.
    auto outcome = std::make_shared<HttpResult>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        test::TestWorld tw;
        // Leaving the block destroys the clock before the world, and outcome is written before
        // finished is set, so a true flag means the result is complete.
        NetworkClock clock(JobMode::Worker,
                           [outcome, finished](const std::string& url, const HttpOptions& o) {
                               *outcome = HttpGet(url, o);
                               *finished = true;
                               return *outcome;
                           });
        (void)clock.Ask(silent.Url(), 60000ms);
        tw.Step();
    }
    // The clock waited for its worker, which gave up on the server rather than wait a minute.
    ASSERT_TRUE(finished->load());
    // Cancelling is reported apart from WebError, so it cannot be taken for a server that timed
    // out.
    EXPECT_EQ(outcome->failure, HttpFailure::Other);
    EXPECT_NE(outcome->error.find("cancelled"), std::string::npos) << outcome->error;
}

}  // namespace
}  // namespace hr
