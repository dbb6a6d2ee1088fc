// The frame stall of a network time query. The game asks through NetworkClock, whose request
// runs on a worker: the figure is the longest frame, question included, while the answer is
// out, against the same frames with no server set. The blocking request itself (what the
// worker waits) is printed below it. Servers are on loopback only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "bench/bench_table.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/services/network_time.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr double FRAME_MS = 1000.0 / 60.0;

// A bound loopback port that listens without ever answering, or is closed again at once.
int LoopbackPort(bool listening, int& fd) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (listening) {
        listen(fd, 64);
    } else {
        close(fd);
        fd = -1;
    }
    return ntohs(addr.sin_port);
}

struct Figures {
    double median, min, max;
};

Figures Measure(const hr::NetworkTime& time, int calls) {
    std::vector<double> ms;
    for (int i = 0; i < calls; ++i) {
        const auto start = steady_clock::now();
        (void)time.Now();
        ms.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// 75 frames paced at 60 Hz, the question asked in the first: the longest frame in ms, and
// whether the answer came within them.
double LongestFrameWhileAsking(const std::string& url, milliseconds timeout, bool& answered) {
    hr::World world;
    hr::NetworkClock clock(hr::JobMode::Worker);
    std::shared_ptr<const hr::NetworkTimeAnswer> answer;
    double longest = 0.0;
    for (int frame = 0; frame < 75; ++frame) {
        const auto start = steady_clock::now();
        if (!answer) {
            answer = clock.Ask(url, timeout);
        }
        world.Step(1.0f / 60.0f);
        longest =
            std::max(longest, duration<double, std::milli>(steady_clock::now() - start).count());
        std::this_thread::sleep_until(start + microseconds(16667));
    }
    answered = answer->Ready();
    return longest;
}

void Print(const char* what, int calls, const Figures& f) {
    std::printf("%-42s calls %3d  median %9.3f ms  min %9.3f  max %9.3f  (%.2f frames at 60 Hz)\n",
                what, calls, f.median, f.min, f.max, f.median / FRAME_MS);
}

}  // namespace

int main() {
    httplib::Server server;
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
        res.set_content("<html></html>", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(1ms);
    }
    int silentFd = -1;
    int closedFd = -1;
    const int silentPort = LoopbackPort(true, silentFd);
    const int closedPort = LoopbackPort(false, closedFd);
    auto url = [](int p) { return "http://127.0.0.1:" + std::to_string(p) + "/"; };
    const milliseconds timeout = 1000ms;  // the TimeServerTimeoutMs default

    hr::Log::SetEchoLevel(hr::LogLevel::Error);
    bool silentAnswered = false;
    bool deviceAnswered = false;
    const double silentStall = LongestFrameWhileAsking(url(silentPort), timeout, silentAnswered);
    const double deviceStall = LongestFrameWhileAsking("", timeout, deviceAnswered);
    hr::bench::PrintLimitFigure("time query frame stall, silent server, longest frame", silentStall,
                                "ms", "no server set", deviceStall, 1.0);
    std::printf("silent server answered (time-out) within 75 frames: %s\n",
                silentAnswered ? "yes" : "no");
    std::printf("the blocking request a worker waits for:\n");
    Print("no server set (device clock, baseline)", 50, Measure(hr::NetworkTime("", timeout), 50));
    Print("server on loopback", 50, Measure(hr::NetworkTime(url(port), timeout), 50));
    Print("closed port (connection refused)", 50,
          Measure(hr::NetworkTime(url(closedPort), timeout), 50));
    Print("server accepts, never answers (time-out)", 5,
          Measure(hr::NetworkTime(url(silentPort), timeout), 5));

    close(silentFd);
    server.stop();
    serving.join();
    return 0;
}
