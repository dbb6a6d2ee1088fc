/*
 * Keeps the table that turns a slot and generation back into a live object. Construction takes a
 * freed slot or appends one, destruction clears it and puts it up for reuse, and Resolve compares
 * generations to tell the present holder from earlier ones. The table has no locking.
 */
#include "engine/core/object.h"

#include <vector>

namespace hr {
namespace {
struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};
struct Registry {
    std::vector<Entry> entries{Entry{}};  // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t live = 0;
};
Registry& Reg() {
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    if (!r.freeSlots.empty()) {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(r.entries.size());
        r.entries.emplace_back();
    }
    Entry& e = r.entries[slot_];
    // Construction and destruction each add one, so the first object in a slot has generation 1
    // and the next one 3; a ref holding 1 cannot match the second.
    e.generation += 1;
    if (e.generation == 0) {
        e.generation = 1;
    }
    e.object = this;
    generation_ = e.generation;
    ++r.live;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    Registry& r = Reg();
    Entry& e = r.entries[slot_];
    e.object = nullptr;
    e.generation += 1;  // every ref taken so far now reads as none
    r.freeSlots.push_back(slot_);
    --r.live;
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
    Registry& r = Reg();
    if (slot >= r.entries.size()) {
        return nullptr;
    }
    const Entry& e = r.entries[slot];
    return e.generation == generation ? e.object : nullptr;
}

std::uint32_t Object::LiveCount() {
    return Reg().live;
}

}  // namespace hr
