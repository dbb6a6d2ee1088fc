#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace hr {

class BoxCollider;
class Rigidbody;

namespace detail {
struct PhysicsEntry;
}

// Owns the simulation of one world. The first collider of a world adds it; it steps at a fixed
// rate from the frame time and hands out collision-enter callbacks right after each step, so
// they arrive before the components' Update.
class PhysicsSystem final : public WorldSystem {
public:
    // Seconds per step unless set otherwise.
    static constexpr float DEFAULT_FIXED_TIMESTEP = 1.0f / 60.0f;
    // Steps a frame may run unless set otherwise.
    static constexpr int DEFAULT_MAX_STEPS_PER_FRAME = 8;
    // World units per second squared, downward.
    static constexpr glm::vec3 DEFAULT_GRAVITY{0.0f, -9.81f, 0.0f};

    // An empty simulation with the default gravity and timestep.
    PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    ~PhysicsSystem() override;

    // Runs as many steps as `dt` calls for (at most MaxStepsPerFrame).
    void FixedUpdate(World& world, float dt) override;

    // Seconds of game time per simulation step.
    float FixedTimestep() const { return fixedTimestep_; }
    // Sets the seconds per step; at least 0.0001.
    void SetFixedTimestep(float seconds);
    // A long frame runs at most this many steps; the rest of its time is dropped, so one stall
    // does not make every later frame slower.
    int MaxStepsPerFrame() const { return maxStepsPerFrame_; }
    // Sets the cap on steps per frame; at least 1.
    void SetMaxStepsPerFrame(int steps);
    // Acceleration on every body that uses gravity.
    glm::vec3 Gravity() const { return gravity_; }
    // Changes gravity for every body at once.
    void SetGravity(const glm::vec3& gravity);

    // Runs one simulation step now and delivers its collisions (FixedUpdate calls this).
    void Simulate();
    // Steps simulated so far.
    std::uint64_t StepCount() const { return stepCount_; }
    // Colliders taking part in the simulation.
    std::size_t ColliderCount() const;

    // First collider along the ray within `maxDistance`, triggers included.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance);

private:
    friend class BoxCollider;
    friend class Rigidbody;
    struct Impl;

    // Plumbing for the components.
    void Register(BoxCollider& collider);
    void Unregister(BoxCollider& collider);
    void ColliderChanged(BoxCollider& collider);
    void AttachBody(Rigidbody& body);
    void DetachBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void SetBodyVelocity(Rigidbody& body);
    void SetBodyAngularVelocity(Rigidbody& body);
    glm::vec3 BodyVelocity(const Rigidbody& body) const;
    glm::vec3 BodyAngularVelocity(const Rigidbody& body) const;
    bool BodySleeping(const Rigidbody& body) const;
    void WakeBody(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
    double accumulator_ = 0.0;
    float fixedTimestep_ = DEFAULT_FIXED_TIMESTEP;
    int maxStepsPerFrame_ = DEFAULT_MAX_STEPS_PER_FRAME;
    glm::vec3 gravity_ = DEFAULT_GRAVITY;
    std::uint64_t stepCount_ = 0;
};

}  // namespace hr
