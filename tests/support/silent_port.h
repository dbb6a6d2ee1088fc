#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace hr::test {

// A loopback port that either listens and never answers (the kernel completes the handshake
// into the backlog) or is already closed; Url() names it either way.
class SilentPort {
public:
    // Binds a free loopback port; listens on it, or closes it at once.
    explicit SilentPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (listening) {
            EXPECT_EQ(listen(fd_, 8), 0);
        } else {
            close(fd_);
            fd_ = -1;
        }
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    ~SilentPort() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    // An http address of the port.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace hr::test
