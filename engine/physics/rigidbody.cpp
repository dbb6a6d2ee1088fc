/*
 * Keeps a body's mass, velocities and gravity flag in the component and passes changes to the
 * physics system while entry_ is set. Setters store first and then notify, because the system is
 * handed the component rather than the new value. Velocity reads go the other way and come from
 * the system while an entry exists.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"

namespace hr {

// A copy starts where the original is now; it gets its own body when enabled.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      mass_(other.mass_),
      velocity_(other.Velocity()),
      angularVelocity_(other.AngularVelocity()),
      useGravity_(other.useGravity_) {}

Rigidbody::~Rigidbody() {
    if (system_ != nullptr && entry_ != nullptr) {
        system_->DetachBody(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // Zero and negative masses are raised to the minimum, so SetMass(0) stores 0.0001.
    mass_ = std::max(mass, MIN_MASS);
    if (entry_ != nullptr) {
        system_->BodyChanged(*this);
    }
}

glm::vec3 Rigidbody::Velocity() const {
    // Once an entry exists, velocity_ holds only the last value set here, so the current one is
    // asked of the system.
    return entry_ != nullptr ? system_->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    if (entry_ != nullptr) {
        system_->SetBodyVelocity(*this);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return entry_ != nullptr ? system_->BodyAngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (entry_ != nullptr) {
        system_->SetBodyAngularVelocity(*this);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    // Setting the same value again returns early and sends no BodyChanged.
    if (useGravity_ == use) {
        return;
    }
    useGravity_ = use;
    if (entry_ != nullptr) {
        system_->BodyChanged(*this);
    }
}

bool Rigidbody::IsSleeping() const {
    return entry_ != nullptr && system_->BodySleeping(*this);
}

void Rigidbody::WakeUp() {
    if (entry_ != nullptr) {
        system_->WakeBody(*this);
    }
}

BoxCollider* Rigidbody::Collider() const {
    return collider_;
}

void Rigidbody::Awake() {
    if (gameObject().GetComponent<BoxCollider>() == nullptr) {
        gameObject().AddComponent<BoxCollider>();
    }
}

void Rigidbody::OnEnable() {
    // Set before AttachBody, so the flag is already true while the system handles the call.
    wantsBody_ = true;
    system_ = &gameObject().world().GetOrAddSystem<PhysicsSystem>();
    system_->AttachBody(*this);
}

void Rigidbody::OnDisable() {
    wantsBody_ = false;
    if (system_ != nullptr && entry_ != nullptr) {
        system_->DetachBody(*this);
    }
}

}  // namespace hr
