#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace hr {

// Content that never changes once made (font atlases, textures, synthesised sounds, meshes),
// held by its world so a scene reload finds it ready instead of making it again. It goes with
// the world, so nothing GPU-backed is left for the program's static teardown. Frame thread
// only.
class ContentCache {
public:
    ContentCache() = default;
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    // The entry of type T under `key`, made by `make()` (a std::shared_ptr<T>, null for "could
    // not be made", which is not kept) the first time it is asked for.
    template <typename T, typename Make>
    std::shared_ptr<T> GetOrMake(std::string_view key, Make&& make) {
        const Key k{std::type_index(typeid(T)), std::string(key)};
        if (auto it = entries_.find(k); it != entries_.end()) {
            return Cast<T>(it->second);
        }
        std::shared_ptr<T> made = make();
        if (made != nullptr) {
            entries_.emplace(k, made);
        }
        return made;
    }
    // How many entries it holds.
    std::size_t Size() const { return entries_.size(); }
    // Lets go of every entry (each lives on while something else holds it).
    void Clear() { entries_.clear(); }

    // Like GetOrMake on the current world's cache, and shared with every other live world
    // (and with callers without a world) while anything holds it: content made once per
    // process while it is in use, and kept by each world across its reloads.
    template <typename T, typename Make>
    static std::shared_ptr<T> Shared(std::string_view key, Make&& make) {
        ContentCache* cache = Current();
        auto find = [&]() -> std::shared_ptr<T> {
            std::shared_ptr<T> live =
                Cast<T>(FindLive(Key{std::type_index(typeid(T)), std::string(key)}));
            if (live == nullptr) {
                live = make();
                if (live != nullptr) {
                    Remember(Key{std::type_index(typeid(T)), std::string(key)}, live);
                }
            }
            return live;
        };
        return cache != nullptr ? cache->GetOrMake<T>(key, find) : find();
    }

    // The cache of the current world, or null when there is none.
    static ContentCache* Current();

private:
    using Key = std::pair<std::type_index, std::string>;
    // Entries are stored as they were made; the key's type says what that was.
    template <typename T>
    static std::shared_ptr<T> Cast(const std::shared_ptr<const void>& p) {
        return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(p));
    }
    static std::shared_ptr<const void> FindLive(const Key& key);
    static void Remember(const Key& key, const std::shared_ptr<const void>& content);

    std::map<Key, std::shared_ptr<const void>> entries_;
};

}  // namespace hr
