#include "engine/platform/exit_signals.h"

#include <atomic>
#include <csignal>

namespace hr {
namespace {

std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");

extern "C" void OnExitSignal(int signal) {
    int none = 0;
    if (!g_received.compare_exchange_strong(none, signal)) {
        // Asked twice: the player (or the system) does not want to wait.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

}  // namespace

void ExitSignals::Catch() {
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write under way goes on rather than failing
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int ExitSignals::Received() {
    return g_received.load();
}

void ExitSignals::EndBySignal() {
    const int signal = g_received.load();
    if (signal == 0) {
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace hr
