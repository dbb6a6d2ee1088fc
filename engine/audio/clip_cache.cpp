/*
 * Turns clips into files of a fixed header followed by raw samples, and back again. The key goes
 * into both the file name and the header, so a lookup goes straight to one path and the content is
 * still compared with what was asked for. Loading and later re-reading of released samples share
 * the same checked read, and a file that fails it is deleted so the sound can be made afresh. The
 * cache object itself holds just the folder; the rest of its state is on disk.
 */
#include "engine/audio/clip_cache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_paths.h"

namespace hr {
namespace {

constexpr std::array<char, 8> MAGIC = {'H', 'R', 'C', 'L', 'I', 'P', '1', '\n'};
constexpr const char* EXTENSION = ".pcm";

// What precedes the samples (16-bit, little-endian, interleaved) in a cache file.
struct Header {
    std::array<char, 8> magic = MAGIC;
    std::uint64_t key = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t frames = 0;
    std::uint64_t checksum = 0;  // of the sample bytes
};
// The struct is copied to and from the file as raw bytes, so its layout is the file format: 8 + 8
// + 4 + 4 + 8 + 8 = 40 leaves no padding. A changed layout needs a new MAGIC, or older files would
// be misread.
static_assert(sizeof(Header) == 40);

std::uint64_t Checksum(const std::vector<std::int16_t>& pcm) {
    return Fnv1a().Add(pcm.data(), pcm.size() * sizeof(std::int16_t)).Value();
}

std::string Hex(std::uint64_t key) {
    // Sixteen hex digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(key));
    return text;
}

}  // namespace

Fnv1a& Fnv1a::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The product wraps modulo 2^64. The hash carries on between calls, so adding "ab" and
        // then "c" gives the same value as adding "abc": boundaries between pieces leave no trace.
        hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
    }
    return *this;
}

ClipCache::ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ClipCache::PathFor(std::string_view name, std::uint64_t key) const {
    // Name "rain" with key 255 gives rain-00000000000000ff.pcm.
    return folder_ / (std::string(name) + "-" + Hex(key) + EXTENSION);
}

namespace {

struct ReadClip {
    std::vector<std::int16_t> pcm;
    int channels = 0;
    int sampleRate = 0;
};

// The samples kept at `path` under `key`; nothing when there is no such file (quietly) or it
// does not check out (removed, with a warning).
std::optional<ReadClip> Read(const std::filesystem::path& path, std::uint64_t key) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return std::nullopt;  // not made yet
    }
    auto reject = [&](const char* why) -> std::optional<ReadClip> {
        Log::Warning("the cached sound " + path.string() + " is " + why + "; making it again");
        // Passing `ec` keeps a failed removal from throwing; the caller gets nothing either way.
        std::filesystem::remove(path, ec);
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof(h))) {
        return reject("too short");
    }
    if (h.magic != MAGIC || h.key != key || (h.channels != 1 && h.channels != 2) ||
        h.sampleRate == 0 || h.frames == 0) {
        return reject("not one of ours");
    }
    const std::uint64_t samples = h.frames * h.channels;
    // 1000 stereo frames are 2000 samples or 4000 bytes, so the file must be exactly 4040 bytes
    // long.
    if (size != sizeof(Header) + samples * sizeof(std::int16_t)) {
        return reject("cut short or too long");
    }
    ReadClip clip;
    clip.pcm.resize(static_cast<std::size_t>(samples));
    if (!in.read(reinterpret_cast<char*>(clip.pcm.data()),
                 static_cast<std::streamsize>(clip.pcm.size() * sizeof(std::int16_t)))) {
        return reject("unreadable");
    }
    // Catches altered samples in a file whose length is still right.
    if (Checksum(clip.pcm) != h.checksum) {
        return reject("damaged");
    }
    clip.channels = static_cast<int>(h.channels);
    clip.sampleRate = static_cast<int>(h.sampleRate);
    return clip;
}

}  // namespace

AudioClipPtr ClipCache::Load(std::string_view name, std::uint64_t key) const {
    // Without `make`, samples asked for again after the file has gone come back empty.
    return Load(name, key, nullptr);
}

AudioClipPtr ClipCache::Load(std::string_view name, std::uint64_t key,
                             std::function<AudioClipPtr()> make) const {
    const std::filesystem::path path = PathFor(name, key);
    std::optional<ReadClip> read = Read(path, key);
    if (!read) {
        return nullptr;
    }
    // Once the device has the samples they are read from the file again only if asked for,
    // or made again if the file has gone since.
    AudioClip::Reader again = [path, key, make = std::move(make)]() -> std::vector<std::int16_t> {
        // Captures copies and not `this`, so the clip may outlive the cache. Every check runs
        // again here.
        if (std::optional<ReadClip> r = Read(path, key)) {
            return std::move(r->pcm);
        }
        const AudioClipPtr made = make ? make() : nullptr;
        return made != nullptr ? made->Pcm16() : std::vector<std::int16_t>{};
    };
    return AudioClip::FromPcm16(std::move(read->pcm), read->channels, read->sampleRate,
                                std::string(name), std::move(again));
}

bool ClipCache::Store(std::string_view name, std::uint64_t key, const AudioClip& clip) const {
    if (!DataPaths::EnsureDir(folder_)) {
        return false;
    }
    const std::vector<std::int16_t>& pcm = clip.Pcm16();
    Header h;
    h.key = key;
    h.channels = static_cast<std::uint32_t>(clip.Channels());
    h.sampleRate = static_cast<std::uint32_t>(clip.SampleRate());
    h.frames = clip.FrameCount();
    h.checksum = Checksum(pcm);
    // Header and samples go into one buffer, so a single atomic write covers both.
    std::vector<std::uint8_t> bytes(sizeof(Header) + pcm.size() * sizeof(std::int16_t));
    std::memcpy(bytes.data(), &h, sizeof(Header));
    std::memcpy(bytes.data() + sizeof(Header), pcm.data(), pcm.size() * sizeof(std::int16_t));
    std::string error;
    const std::filesystem::path path = PathFor(name, key);
    // Older files are removed after this succeeds, so a failed write leaves them in place.
    if (!AtomicFile::Write(path, bytes, &error)) {
        Log::Warning("could not keep the sound " + std::string(name) + " in " + folder_.string() +
                     ": " + error);
        return false;
    }
    // What older generators of this sound left is of no more use.
    const std::string prefix = std::string(name) + "-";
    std::error_code ec;
    // If the folder cannot be opened for listing, the loop is skipped and the result is still
    // true: the new file is already written.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string file = entry.path().filename().string();
        // Searching from position 0 makes this a starts-with test.
        if (entry.path() != path && file.rfind(prefix, 0) == 0 &&
            entry.path().extension() == EXTENSION) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
    return true;
}

AudioClipPtr ClipCache::LoadOrMake(std::string_view name, std::uint64_t key,
                                   const std::function<AudioClipPtr()>& make) const {
    if (AudioClipPtr kept = Load(name, key, make)) {
        return kept;
    }
    AudioClipPtr made = make();
    if (made != nullptr) {
        // The result is ignored on purpose: a clip that could not be kept is still returned and
        // can be played.
        Store(name, key, *made);
    }
    return made;
}

}  // namespace hr
