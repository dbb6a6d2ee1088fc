#pragma once

#include <cstddef>
#include <vector>

namespace hr {

// Keeps the live instances of a drawable type in the order they woke (an attached component
// wakes once, so a template never joins until a copy of it is made). Removal keeps the order so
// that draw order and Camera::Main() stay stable.
struct RendererRegistry {
    // Adds `item` at the end, unless it is already listed.
    template <typename T>
    static void Add(std::vector<T*>& list, T& item) {
        if (item.registryIndex_ < list.size() && list[item.registryIndex_] == &item) {
            return;
        }
        item.registryIndex_ = list.size();
        list.push_back(&item);
    }
    // Removes `item`, keeping the order of the rest.
    template <typename T>
    static void Remove(std::vector<T*>& list, T& item) {
        std::size_t i = item.registryIndex_;
        if (i >= list.size() || list[i] != &item) {
            return;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        for (; i < list.size(); ++i) {
            list[i]->registryIndex_ = i;
        }
    }
};

}  // namespace hr
