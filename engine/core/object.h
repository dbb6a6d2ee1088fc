#pragma once

#include <cstddef>
#include <cstdint>

namespace hr {

// Base of everything that lives in the scene (game objects and components). Each has a slot
// in one registry; an ObjectRef stores the slot and its generation, so a reference to an
// object that has since been destroyed reads as none instead of dangling.
class Object {
public:
    // Takes a fresh slot in the registry.
    Object();
    Object(const Object&);  // a copy gets its own slot
    // Keeps its own slot: an object's identity is never assigned.
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // The registry slot; reused after the object is gone.
    std::uint32_t Slot() const { return slot_; }
    // Tells this object from earlier ones in the same slot; never 0.
    std::uint32_t Generation() const { return generation_; }

    // Looks a live object up by slot and generation; null when it is gone.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation);
    // Objects alive now (leak checks in tests).
    static std::uint32_t LiveCount();

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

// A weak reference to an Object: reads as null once the object is destroyed.
template <typename T>
class ObjectRef {
public:
    // Refers to nothing.
    ObjectRef() = default;
    // Refers to nothing, so `ref = nullptr` clears a reference.
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* target) {  // NOLINT: implicit on purpose, refs are taken from pointers freely
        if (target != nullptr) {
            slot_ = target->Slot();
            generation_ = target->Generation();
        }
    }
    // Refers to `target`.
    ObjectRef(T& target) : ObjectRef(&target) {}

    // The object if it still lives, else null.
    T* Get() const {
        if (generation_ == 0) {
            return nullptr;
        }
        return static_cast<T*>(Object::Resolve(slot_, generation_));
    }
    // The object; null when it is gone, so check first.
    T* operator->() const { return Get(); }
    // The object; it must still live.
    T& operator*() const { return *Get(); }
    // Whether the object still lives.
    explicit operator bool() const { return Get() != nullptr; }
    // Whether both name the same object (or both nothing), alive or not.
    bool operator==(const ObjectRef& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }
    // Whether this refers to `other` and it still lives (null equals a dead ref).
    bool operator==(const T* other) const { return Get() == other; }
    // Makes this refer to nothing.
    void Reset() { slot_ = generation_ = 0; }

    // The slot of the object referred to; 0 for none.
    std::uint32_t Slot() const { return slot_; }
    // Its generation; 0 for none.
    std::uint32_t Generation() const { return generation_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 means none
};

}  // namespace hr
