#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/audio/audio_clip.h"

namespace hr {

// Sounds that take long to make, kept as files in a cache folder under a key that hashes
// whatever made them (its parameters and a version), so a later start reads them instead of
// making them again. Files are written atomically and checked when read: one that is damaged
// or was made by another generator is ignored and made again. Safe to use from any thread,
// one call at a time per name.
class ClipCache {
public:
    // Keeps its files in `folder` (made when first written).
    explicit ClipCache(std::filesystem::path folder);

    // Where the files are kept.
    const std::filesystem::path& Folder() const { return folder_; }
    // Where the clip `name` made under `key` is kept.
    std::filesystem::path PathFor(std::string_view name, std::uint64_t key) const;

    // The clip kept under `name` and `key`; null when there is none or it does not check out
    // (a damaged file is removed). Its samples may be released (AudioClip::ReleasePcm): they
    // are read from the file again when next asked for, or made by `make` if it has gone.
    AudioClipPtr Load(std::string_view name, std::uint64_t key) const;
    AudioClipPtr Load(std::string_view name, std::uint64_t key,
                      std::function<AudioClipPtr()> make) const;
    // Keeps `clip` under `name` and `key`, replacing what other keys left under that name;
    // false (logged) when it cannot be written.
    bool Store(std::string_view name, std::uint64_t key, const AudioClip& clip) const;
    // Load, or else `make` and Store (a clip just made keeps its samples). A clip read from
    // the file keeps `make`, to make its samples again should the file go: it must stay good.
    AudioClipPtr LoadOrMake(std::string_view name, std::uint64_t key,
                            const std::function<AudioClipPtr()>& make) const;

private:
    std::filesystem::path folder_;
};

// 64-bit FNV-1a, for keys of generators and checksums of cached bytes.
class Fnv1a {
public:
    // Mixes in `size` bytes.
    Fnv1a& Add(const void* data, std::size_t size);
    // Mixes in the characters of `text`.
    Fnv1a& Add(std::string_view text) { return Add(text.data(), text.size()); }
    // A plain value by its bytes.
    template <typename T>
    Fnv1a& Add(T value) {
        static_assert(std::is_arithmetic_v<T>, "hash numbers by their bytes, text as a view");
        return Add(&value, sizeof(T));
    }
    // The hash of everything mixed in so far.
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace hr
