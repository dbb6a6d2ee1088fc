#pragma once

#include <cstddef>
#include <cstdint>

namespace hr {

// Base of everything that lives in the scene (game objects and components). Each has a slot
// in one registry; an ObjectRef stores the slot and its generation, so a reference to an
// object that has since been destroyed reads as none instead of dangling.
class Object {
public:
    Object();
    Object(const Object&);  // a copy gets its own slot
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

    // Looks a live object up by slot and generation; null when it is gone.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation);
    static std::uint32_t LiveCount();

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* target) {  // NOLINT: implicit on purpose, refs are taken from pointers freely
        if (target != nullptr) {
            slot_ = target->Slot();
            generation_ = target->Generation();
        }
    }
    ObjectRef(T& target) : ObjectRef(&target) {}

    T* Get() const {
        if (generation_ == 0) {
            return nullptr;
        }
        return static_cast<T*>(Object::Resolve(slot_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { slot_ = generation_ = 0; }

    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 means none
};

}  // namespace hr
