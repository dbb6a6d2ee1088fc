/*
 * Runs HttpGet against real sockets on loopback and checks how each outcome is classified.
 * LoopbackServer gives answers, redirects and error statuses, while SilentPort stands in for a
 * peer that never answers or a port that is closed. An error status or a missing answer counts as
 * a web error, with status 0 when no response came. A bad address, a redirect away from the web,
 * an oversized body and a cancelled request count as HttpFailure::Other.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <httplib.h>

#include "tests/support/silent_port.h"

namespace hr {
namespace {

using namespace std::chrono_literals;

// A web server on loopback for the length of one test.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/date", [](const httplib::Request&, httplib::Response& res) {
            // The spelling differs from most of the lookups in the test, so those succeed only if
            // letter case is ignored.
            res.set_header("dAtE", "Wed, 23 Dec 2026 04:15:00 GMT");
            // Two headers whose names differ only in case must come back as one list, in the order
            // sent.
            res.set_header("X-Tag", "one");
            res.set_header("x-tag", "two");
            res.set_content("hello", "text/plain");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/to-date", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/date");
        });
        // The system picks a free port, so tests do not compete for a fixed one. Binding happens
        // before the thread starts, so the port is known by the time Url is called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listening loop, so that neither a request nor the stop call in the
        // destructor can come before it runs.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~LoopbackServer() {
        // Stopping first makes listen_after_bind return; joining first would wait forever. The
        // join is needed because destroying a joinable std::thread ends the program.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST(HttpGet, ReadsStatusBodyAndHeadersInAnyLetterCase) {
    LoopbackServer server;
    HttpResult r = HttpGet(server.Url("/date"));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_TRUE(r.error.empty());
    for (const char* name : {"Date", "date", "DATE", "dAtE"}) {
        EXPECT_EQ(r.HeaderValue(name), "Wed, 23 Dec 2026 04:15:00 GMT") << name;
    }
    EXPECT_EQ(r.HeaderValues("X-TAG"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(r.HeaderValue("X-Missing"), std::nullopt);
}

TEST(HttpGet, FollowsRedirectsOnlyToWebAddresses) {
    LoopbackServer server;
    HttpResult same = HttpGet(server.Url("/to-date"));
    ASSERT_TRUE(same.Ok()) << same.error;
    EXPECT_EQ(same.body, "hello");
    // Only the final response's headers are kept.
    EXPECT_EQ(same.HeaderValues("Location").size(), 0u);

    HttpResult file = HttpGet(server.Url("/to-file"));
    EXPECT_FALSE(file.Ok());
    // The server was reached and did answer, yet a redirect to a file address is refused as Other,
    // not reported as a web error.
    EXPECT_EQ(file.failure, HttpFailure::Other) << file.error;
}

TEST(HttpGet, ErrorStatusesAreWebErrors) {
    LoopbackServer server;
    struct Case {
        const char* path;
        int status;
    };
    // No handler is registered for the first path, so httplib itself answers 404; the second runs
    // the handler that sets 500.
    for (const Case c : {Case{"/missing", 404}, Case{"/broken", 500}}) {
        HttpResult r = HttpGet(server.Url(c.path));
        EXPECT_FALSE(r.Ok()) << c.path;
        EXPECT_TRUE(r.IsWebError()) << c.path;
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.error.empty());
    }
    // The body is kept even when the status is an error.
    EXPECT_EQ(HttpGet(server.Url("/broken")).body, "oops");
}

TEST(HttpGet, SilentServerTimesOut) {
    test::SilentPort silent(true);
    HttpOptions options;
    options.TotalTimeout = 1000ms;
    const auto start = std::chrono::steady_clock::now();
    HttpResult r = HttpGet(silent.Url(), options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.IsWebError()) << r.error;
    EXPECT_EQ(r.status, 0);
    // The bounds lie on both sides of the 1000 ms timeout: the lower one shows that the request
    // really waited, the upper one that the limit ended it.
    EXPECT_GT(took, 500ms);
    EXPECT_LT(took, 1500ms);
}

TEST(HttpGet, ClosedPortIsAWebError) {
    test::SilentPort closed(false);
    HttpResult r = HttpGet(closed.Url());
    EXPECT_TRUE(r.IsWebError()) << r.error;
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST(HttpGet, BadAddressesAreOtherFailures) {
    // These fail because of the address itself, whether it is empty, malformed, without a host or
    // of another scheme, so they are kept apart from a host that cannot be reached.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1:1/x", "file:///etc/hostname",
                            "gopher://127.0.0.1/", "http://"}) {
        HttpResult r = HttpGet(url);
        EXPECT_EQ(r.failure, HttpFailure::Other) << url << ": " << r.error;
        EXPECT_FALSE(r.error.empty()) << url;
        EXPECT_TRUE(r.body.empty()) << url;
    }
}

TEST(HttpGet, BodyOverTheLimitIsRefused) {
    LoopbackServer server;
    HttpOptions options;
    // The body "hello" has five bytes, one more than allowed.
    options.MaxBodyBytes = 4;
    HttpResult r = HttpGet(server.Url("/date"), options);
    EXPECT_EQ(r.failure, HttpFailure::Other);
    EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
}

// A request that can be cancelled answers as any other until it is, and then ends at once
// (the game is closing), whatever the server does.
TEST(HttpGet, ACancellableRequestAnswersAsAnyOtherUntilCancelled) {
    LoopbackServer server;
    test::SilentPort closed(false);
    // Shared ownership lets the request options and the cancelling thread each hold the flag for
    // as long as they need it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    HttpOptions options;
    options.Cancel = cancel;
    const HttpResult ok = HttpGet(server.Url("/to-date"), options);
    ASSERT_TRUE(ok.Ok()) << ok.error;
    EXPECT_EQ(ok.body, "hello");
    EXPECT_EQ(ok.HeaderValue("date"), "Wed, 23 Dec 2026 04:15:00 GMT");
    const HttpResult broken = HttpGet(server.Url("/broken"), options);
    EXPECT_TRUE(broken.IsWebError());
    EXPECT_EQ(broken.status, 500);
    EXPECT_TRUE(HttpGet(closed.Url(), options).IsWebError());

    test::SilentPort silent(true);
    // Both limits lie far beyond the 50 ms after which the flag is set, so a quick end can come
    // only from the cancellation.
    options.TotalTimeout = 60s;
    options.ConnectTimeout = 60s;
    std::thread closing([cancel] {
        std::this_thread::sleep_for(50ms);
        *cancel = true;
    });
    const HttpResult cancelled = HttpGet(silent.Url(), options);
    // Joined before the checks, so the thread is finished whatever they find.
    closing.join();
    EXPECT_EQ(cancelled.failure, HttpFailure::Other);
    EXPECT_NE(cancelled.error.find("cancelled"), std::string::npos) << cancelled.error;
}

}  // namespace
}  // namespace hr
