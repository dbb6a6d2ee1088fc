/*
 * Finds the player's pictures folder and display name by asking the system and falling back step
 * by step when an answer is missing or unusable. Pictures runs a helper program through Capture,
 * which hands back its output only after a clean exit with status 0. SystemUserName reads the
 * account record and lets FullNameOr choose between the full name and the login. No state is kept
 * between calls, so each call to Pictures starts the program again.
 */
#include "engine/platform/user_dirs.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/data_paths.h"

extern char** environ;

namespace hr {
namespace {

// Checked after each read of up to 512 bytes, so the buffer can briefly pass this limit. Longer
// output is dropped whole, not cut short.
constexpr std::size_t MAX_OUTPUT = 4096;
// Applies to each wait for output, so it starts afresh whenever the program prints something.
constexpr int WAIT_MS = 2000;

// Runs a program (looked up on PATH, no shell involved) and returns what it printed, or
// nothing when it could not run, failed, or took too long.
std::optional<std::string> Capture(const std::vector<std::string>& args) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 places on
    // stdout does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's own write end has to be closed as well: while it is open, read would not report
    // end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }

    std::string out;
    bool timedOut = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, WAIT_MS);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file, the normal way out. A read error also stops here, and the exit
        // status then decides whether the output counts.
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > MAX_OUTPUT) {
            timedOut = true;
            break;
        }
    }
    ::close(fds[0]);
    if (timedOut) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    // Reaps the child on every path, killed or not, so no zombie stays behind; a signal that
    // interrupts the wait just repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::filesystem::path UserDirs::Pictures() {
    const std::filesystem::path home = DataPaths::HomeDir();
    if (auto out = Capture({"xdg-user-dir", "PICTURES"})) {
        while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) {
            out->pop_back();
        }
        const std::filesystem::path dir(*out);
        // xdg-user-dir answers with home itself when no pictures folder is configured.
        std::error_code ec;
        // Comparing by file identity sees through symbolic links, while the comparison of
        // normalized text still works when the folders cannot be examined. Empty output makes a
        // path that is not absolute and so falls through to the default.
        if (dir.is_absolute() && !std::filesystem::equivalent(dir, home, ec) &&
            dir.lexically_normal() != home.lexically_normal()) {
            return dir;
        }
    }
    return home / "Pictures";
}

std::string UserDirs::SystemUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, hence the fixed size. The strings in the
    // record point into this buffer, so the name must be copied out before the function returns.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A return of 0 alone is not enough: a user without a record also gives 0, with found left
    // null.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0') {
        return FullNameOr(found->pw_gecos != nullptr ? found->pw_gecos : "", found->pw_name);
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return user;
    }
    return "Player";
}

std::string UserDirs::FullNameOr(std::string_view gecos, std::string_view login) {
    // The rest of the field is office, phones and other notes.
    std::string_view name = gecos.substr(0, gecos.find(','));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && blank(name.back())) {
        name.remove_suffix(1);
    }
    return std::string(name.empty() ? login : name);
}

}  // namespace hr
