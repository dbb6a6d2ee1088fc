#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace hr {

class BoxCollider;
class PhysicsSystem;

namespace detail {
struct PhysicsEntry;
}

// Lets the simulation move the object: gravity, velocity and contacts. Its shape is the
// object's BoxCollider (one is added, fitted, when missing). After each step the body's world
// position and rotation are written to the transform; the scale is kept.
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    // Mass of a new body.
    static constexpr float DEFAULT_MASS = 1.0f;
    // Lightest mass allowed; a body always has some.
    static constexpr float MIN_MASS = 1e-4f;

    Rigidbody() = default;
    // Copies the mass, gravity and the body's motion as it is now; the copy gets a body of its
    // own.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Mass in the simulation's units; only ratios between bodies matter.
    float Mass() const { return mass_; }
    // Sets the mass, at least MIN_MASS.
    void SetMass(float mass);
    // World units per second. Set before the first step, it is the starting velocity.
    glm::vec3 Velocity() const;
    // Sets the velocity now, or the starting one before the body exists.
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about world axes.
    glm::vec3 AngularVelocity() const;
    // Sets the spin now.
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);
    // Whether gravity pulls on the body.
    bool UseGravity() const { return useGravity_; }
    // Turns gravity on or off for this body.
    void SetUseGravity(bool use);

    // A body at rest for a while stops being simulated until something touches or moves it.
    bool IsSleeping() const;
    // Puts a sleeping body back into the simulation.
    void WakeUp();
    // The collider that gives the body its shape; null before Awake.
    BoxCollider* Collider() const;

    // Adds a fitted BoxCollider when the object has none.
    void Awake() override;
    // Puts the body into the world's simulation.
    void OnEnable() override;
    // Takes the body out; the collider stays, static.
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    float mass_ = DEFAULT_MASS;
    glm::vec3 velocity_{0.0f};  // kept while no body exists, handed over when one does
    glm::vec3 angularVelocity_{0.0f};
    bool useGravity_ = true;
    bool wantsBody_ = false;                 // enabled in an active object
    PhysicsSystem* system_ = nullptr;        // only used while entry_ is set
    detail::PhysicsEntry* entry_ = nullptr;  // the collider entry it drives, owned by the system
    BoxCollider* collider_ = nullptr;
};

}  // namespace hr
