// The frame stall of one GetNistTime-style query: the call blocks the frame thread, so its
// whole duration is time the game does not draw. Servers are on loopback only.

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
