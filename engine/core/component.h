#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace hr {

class GameObject;
class Transform;
class RefRemapper;

// The per-frame hooks a component type declares; the world only walks those that do.
enum FrameHook : std::uint8_t {
    HOOK_UPDATE = 1,
    HOOK_LATE_UPDATE = 2,
};

// A behaviour attached to a game object. The world calls the hooks at fixed moments:
// Awake when created (or first activated), OnEnable/OnDisable on activity changes, Start once
// before the first Update, Update every frame, OnDestroy before removal.
class Component : public Object {
public:
    Component() = default;
    // A copy (Instantiate's) keeps the switch; it is attached and woken afresh.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // The object this component is attached to; set before Awake.
    GameObject& gameObject() const { return *owner_; }
    // The owning object's transform.
    Transform& transform() const;

    // The component's own switch; it runs only when its object is active too.
    bool Enabled() const { return enabled_; }
    // Flips the switch, running OnEnable or OnDisable when the object is active.
    void SetEnabled(bool enabled);
    // Enabled and attached to an object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Marked for removal at the end of the frame.
    bool IsDestroyed() const { return markedDestroyed_; }

    // Once, when the component is first active (or when its batch ends).
    virtual void Awake() {}
    // Each time it becomes active and enabled.
    virtual void OnEnable() {}
    // Once, before its first Update.
    virtual void Start() {}
    // Every frame while active and enabled.
    virtual void Update() {}
    // Every frame after every Update and the routines.
    virtual void LateUpdate() {}
    // Each time it stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    // Once, before removal, if Awake ran.
    virtual void OnDestroy() {}
    // When a physics body of `other` starts touching this object's body.
    virtual void OnCollisionEnter(GameObject& /*other*/) {}

    // Deep copy for Instantiate (see ComponentOf).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Points references into the copied hierarchy at the copy's objects.
    virtual void RemapRefs(RefRemapper& /*remap*/) {}

    // Starts a routine owned by this component; its first step runs before this returns.
    RoutineHandle StartRoutine(Routine routine);
    // Ends one of this component's routines; a stale handle is ignored.
    void StopRoutine(RoutineHandle handle);
    // Ends every routine this component started.
    void StopAllRoutines();
    // Calls `fn` after `delay` seconds and then every `interval` seconds (delay 0: at once).
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float interval);

    // Readable type name for logs.
    std::string TypeName() const;
    // FrameHook bits of the hooks this type overrides (ComponentOf works them out); a type
    // made without ComponentOf is taken to have both.
    virtual std::uint8_t FrameHooks() const { return HOOK_UPDATE | HOOK_LATE_UPDATE; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingSetup_ = false;  // made inside a batch, set up when it ends
    bool markedDestroyed_ = false;
    static constexpr std::size_t NOT_LISTED = std::numeric_limits<std::size_t>::max();
    std::size_t updateIndex_ = NOT_LISTED;      // place in the world's Update list
    std::size_t lateUpdateIndex_ = NOT_LISTED;  // place in the world's LateUpdate list
};

namespace detail {
// True when T (or a base between it and Component) declares the hook: a type that does not
// names Component's own empty one.
template <typename T>
constexpr bool DeclaresUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
// The same for LateUpdate.
template <typename T>
constexpr bool DeclaresLateUpdate =
    !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
}  // namespace detail

// Gives a component type its Clone through its copy constructor.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
public:
    // Passes the base's constructors through (a mode engine takes its start speed).
    using Base::Base;
    // A copy made by Derived's copy constructor.
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    // Only the hooks Derived declares, so the world leaves the others off its frame lists.
    std::uint8_t FrameHooks() const override {
        return (detail::DeclaresUpdate<Derived> ? HOOK_UPDATE : 0) |
               (detail::DeclaresLateUpdate<Derived> ? HOOK_LATE_UPDATE : 0);
    }
};

}  // namespace hr
