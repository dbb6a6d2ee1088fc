/*
 * Lets worlds share content through one process-wide table of weak references, which keeps nothing
 * alive by itself.
 */
#include "engine/core/content_cache.h"

#include "engine/core/world.h"

namespace hr {
namespace {
// What any world made, known only while someone holds it.
std::map<std::pair<std::type_index, std::string>, std::weak_ptr<const void>>& LiveContent() {
    static std::map<std::pair<std::type_index, std::string>, std::weak_ptr<const void>> live;
    return live;
}
}  // namespace

ContentCache* ContentCache::Current() {
    World* world = World::Current();
    return world != nullptr ? &world->Content() : nullptr;
}

std::shared_ptr<const void> ContentCache::FindLive(const Key& key) {
    auto& live = LiveContent();
    auto it = live.find(key);
    if (it == live.end()) {
        return nullptr;
    }
    std::shared_ptr<const void> content = it->second.lock();
    if (content == nullptr) {
        // The last holder is gone, so the dead entry is dropped on lookup.
        live.erase(it);
    }
    return content;
}

void ContentCache::Remember(const Key& key, const std::shared_ptr<const void>& content) {
    // Assignment rather than emplace, so an entry left under this key is replaced.
    LiveContent()[key] = content;
}

}  // namespace hr
