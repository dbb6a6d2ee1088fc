#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace hr {

class GameObject;
class Transform;
class RefRemapper;

// A behaviour attached to a game object. The world calls the hooks at fixed moments:
// Awake when created (or first activated), OnEnable/OnDisable on activity changes, Start once
// before the first Update, Update every frame, OnDestroy before removal.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Marked for removal at the end of the frame.
    bool IsDestroyed() const { return markedDestroyed_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(GameObject& /*other*/) {}

    // Deep copy for Instantiate (see ComponentOf).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Points references into the copied hierarchy at the copy's objects.
    virtual void RemapRefs(RefRemapper& /*remap*/) {}

    // Starts a routine owned by this component; its first step runs before this returns.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `fn` after `delay` seconds and then every `interval` seconds (delay 0: at once).
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float interval);

    // Readable type name for logs.
    std::string TypeName() const;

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
    std::size_t updateIndex_ = 0;
};

// Gives a component type its Clone through its copy constructor.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace hr
