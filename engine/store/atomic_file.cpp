/*
 * Writes and reads whole files through POSIX descriptors and reports failure by the return value
 * plus an optional message. Write fills a temporary beside the target and moves it into place by
 * rename, so the target's name does not point at a half-written file. Its naming pattern is shared
 * with IsTemporaryName and RemoveStaleTemporaries, and the three have to change together.
 */
#include "engine/store/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>

namespace hr {
namespace {

constexpr std::string_view TEMP_MARK = ".tmp-";

// Takes the error number as a value because the close and unlink calls made during cleanup may
// overwrite errno.
void SetError(std::string* error, const std::string& what, int err) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(err);
    }
}

// The kernel may accept fewer bytes than asked, so the loop goes on from there: 4096 taken out of
// 10000 leaves 5904. A signal before any byte was written is just retried, and size 0 succeeds
// without a call.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view text,
                       std::string* error) {
    return Write(path,
                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                               text.size()),
                 error);
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::string* error) {
    // Shared by all threads, hence atomic. The first call of process 1234 for "saves/a.json" uses
    // "saves/.a.json.tmp-1234-0".
    static std::atomic<unsigned> counter{0};
    // A bare file name has no parent, yet SyncDir needs a folder to open. Staying in the target's
    // folder also keeps the rename within one file system, which it requires.
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    // Hidden, and unique per process and call, so two writers never share a temporary file.
    const std::filesystem::path temp =
        dir / ("." + path.filename().string() + std::string(TEMP_MARK) + std::to_string(getpid()) +
               "-" + std::to_string(counter.fetch_add(1)));

    // O_EXCL makes the call fail rather than reuse a file that already has this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + temp.string(), errno);
        return false;
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the target's
    // name on a file whose bytes never arrived.
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + temp.string(), err);
        return false;
    }
    // Some file systems report a delayed write error only at close, and the target is still
    // unchanged at this point.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + temp.string(), err);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        SetError(error, "cannot replace " + path.string(), err);
        return false;
    }
    return SyncDir(dir, error);
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::string* error) {
    // With the largest possible limit the size checks cannot trigger.
    return Read(path, std::numeric_limits<std::size_t>::max(), error);
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes,
                                            std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + path.string(), errno);
        return std::nullopt;
    }
    auto tooLarge = [&] {
        ::close(fd);
        if (error != nullptr) {
            *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        }
        return std::nullopt;
    };
    struct stat info {};
    // An early refusal from the reported size. If fstat fails, the check inside the loop still
    // holds the limit.
    if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return tooLarge();
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            ::close(fd);
            SetError(error, "cannot read " + path.string(), err);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        // It may grow while it is read.
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) {
            return tooLarge();
        }
        // `data` does not grow past `maxBytes`, so the subtraction above cannot wrap: with a limit
        // of 100 and 90 bytes held, a chunk of 10 is added and one of 11 is refused.
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

bool AtomicFile::SyncDir(const std::filesystem::path& dir, std::string* error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open folder " + dir.string(), errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        SetError(error, "cannot sync folder " + dir.string(), err);
    }
    return ok;
}

// Looser than the test in RemoveStaleTemporaries: a leading dot and the mark anywhere are enough,
// whatever the target file or process number.
bool AtomicFile::IsTemporaryName(std::string_view fileName) {
    return !fileName.empty() && fileName.front() == '.' &&
           fileName.find(TEMP_MARK) != std::string_view::npos;
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& dir,
                                       std::string_view fileName) {
    namespace fs = std::filesystem;
    constexpr auto STALE_AGE = std::chrono::hours(1);
    // ".<file name>.tmp-<pid>-<n>", as Write names them.
    const std::string prefix = "." + std::string(fileName) + std::string(TEMP_MARK);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A folder that is missing or cannot be listed counts as having nothing to remove.
    if (ec) {
        return 0;
    }
    int removed = 0;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // The prefix limits this to one target's temporaries. Links are ruled out separately
        // because is_regular_file follows them.
        if (!name.starts_with(prefix) || !entry.is_regular_file(ec) || entry.is_symlink(ec)) {
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        long pid = 0;
        // From "1234-0" this reads 1234 and stops at the dash. Looking at `*end` is valid even
        // when the digits run to the end, since `rest` is the tail of a std::string and a null
        // character follows it.
        const auto [end, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (err != std::errc() || end == rest.data() || *end != '-') {
            continue;  // not a name Write makes
        }
        // Signal 0 sends nothing and only asks whether the process exists; a failure other than
        // ESRCH, such as a lack of permission, means it does. Numbers outside the valid range are
        // sorted out first, because kill gives zero and negative values a meaning of their own.
        const bool gone = pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
                          (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        const fs::file_time_type written = entry.last_write_time(ec);
        // Covers a process number that now belongs to another program. A time that cannot be read
        // does not count as old.
        const bool old = !ec && fs::file_time_type::clock::now() - written > STALE_AGE;
        if ((gone || pid == ::getpid() || old) && fs::remove(entry.path(), ec)) {
            ++removed;
        }
    }
    if (removed > 0) {
        SyncDir(dir);
    }
    return removed;
}

}  // namespace hr
