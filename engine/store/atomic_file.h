#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hr {

// Whole-file writes that survive a crash or power cut: the reader sees the old file or the
// new one, never a mix. The bytes go to a hidden temporary file in the same folder, which is
// synced, renamed over the target, and then the folder itself is synced so the rename sticks.
class AtomicFile {
public:
    // On failure returns false, leaves the old file untouched and, when given, sets `error`.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string* error = nullptr);
    // As above, for text.
    static bool Write(const std::filesystem::path& path, std::string_view text,
                      std::string* error = nullptr);

    // The whole file, or nothing when it cannot be read (`error` says why).
    static std::optional<std::string> Read(const std::filesystem::path& path,
                                           std::string* error = nullptr);
    // The same, refusing a file larger than `maxBytes` before reading it whole.
    static std::optional<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error = nullptr);

    // Syncs a folder so that a rename or removal inside it is on disk.
    static bool SyncDir(const std::filesystem::path& dir, std::string* error = nullptr);

    // True for the temporary names Write uses, so folder scans can skip leftovers of a crash.
    static bool IsTemporaryName(std::string_view fileName);

    // Removes the temporaries that writes of `dir`/`fileName` left behind when their process
    // died: a synced folder would carry them to other computers. A temporary is stale when its
    // process is gone, is this process (whose writes never outlive the call), or is older than
    // an hour. Call it before this process writes that file. Returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view fileName);
};

}  // namespace hr
