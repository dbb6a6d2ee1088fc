/*
 * Works out the game's folders from environment variables, with fallbacks under the home
 * directory. Each lookup returns the first usable candidate and remembers nothing, so it reads the
 * environment afresh on the next call. The lookups create nothing; a caller that needs the folder
 * to exist passes the result to EnsureDir.
 */
#include "engine/store/data_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace hr {
namespace {

// Unset and empty both give an empty path, which callers test with empty().
std::filesystem::path EnvPath(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') {
        return {};
    }
    return std::filesystem::path(v);
}

// XDG base directories must be absolute; anything else is treated as unset.
std::filesystem::path XdgDir(const char* name) {
    std::filesystem::path p = EnvPath(name);
    return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path DataPaths::HomeDir() {
    if (auto home = EnvPath("HOME"); !home.empty()) {
        return home;
    }
    // sysconf returns -1 when the system names no limit, and the buffer is then 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with `found` still null, so both are tested. `pw_dir` points
    // into `buffer`; the returned path holds its own copy.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return std::filesystem::path(found->pw_dir);
    }
    // Nowhere better: the working directory keeps the game usable.
    return std::filesystem::path(".");
}

std::filesystem::path DataPaths::DataDir(const std::filesystem::path& commandLineDir) {
    if (!commandLineDir.empty()) {
        return commandLineDir;
    }
    // Relative, it would follow the working directory (the settings warn about it).
    if (auto dir = EnvPath("HIGHRISE_DATA_DIR"); dir.is_absolute()) {
        return dir;
    }
    if (auto xdg = XdgDir("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / "highrise";
    }
    // With HOME=/home/player this gives /home/player/.local/share/highrise.
    return HomeDir() / ".local" / "share" / "highrise";
}

std::filesystem::path DataPaths::ConfigDir() {
    if (auto xdg = XdgDir("XDG_CONFIG_HOME"); !xdg.empty()) {
        return xdg / "highrise";
    }
    return HomeDir() / ".config" / "highrise";
}

std::filesystem::path DataPaths::CacheDir() {
    if (auto xdg = XdgDir("XDG_CACHE_HOME"); !xdg.empty()) {
        return xdg / "highrise";
    }
    return HomeDir() / ".cache" / "highrise";
}

bool DataPaths::EnsureDir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
        return true;
    }
    std::filesystem::create_directories(dir, ec);
    // A creation error stops the test at `||`, so its message is still in `ec` for the log.
    // Without an error there, the second check confirms that the path really is a directory.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        Log::Error("cannot create folder " + dir.string() + ": " +
                   (ec ? ec.message() : std::string("a file is in the way")));
        return false;
    }
    return true;
}

}  // namespace hr
