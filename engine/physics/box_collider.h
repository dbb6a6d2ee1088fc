#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace hr {

class PhysicsSystem;
class Rigidbody;

namespace detail {
struct PhysicsEntry;
}

// A box in the object's local space (size and centre before the object's scale). Added to an
// object with a MeshFilter it takes the mesh's bounds; both values stay writable. Without a
// Rigidbody the box is static and follows the object's transform at every step.
class BoxCollider : public ComponentOf<BoxCollider> {
public:
    BoxCollider() = default;
    // Copies the box (and whether it was set or is still to fit the mesh); the copy joins the
    // simulation on its own.
    BoxCollider(const BoxCollider& other);
    ~BoxCollider() override;

    // Full size of the box in local units.
    glm::vec3 Size() const { return size_; }
    // Resizes the box; the simulation takes it at the next step.
    void SetSize(const glm::vec3& size);
    // Centre of the box in local units.
    glm::vec3 Center() const { return center_; }
    // Moves the box within the object.
    void SetCenter(const glm::vec3& center);
    // A trigger reports contacts but nothing bounces off it.
    bool IsTrigger() const { return isTrigger_; }
    // Makes the box a trigger, or solid again.
    void SetIsTrigger(bool trigger);

    // Takes size and centre from the MeshFilter's mesh; false when there is none.
    bool FitToMesh();
    // Axis-aligned world box around the collider as the transform places it now.
    Bounds WorldBounds() const;
    // The Rigidbody moving this collider, or null for a static one.
    Rigidbody* AttachedRigidbody() const;

    // Fits the box to the mesh unless it was set up by hand (or copied).
    void Awake() override;
    // Joins the world's simulation.
    void OnEnable() override;
    // Leaves the simulation.
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Changed();

    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    bool configured_ = false;                // fitted or set by hand; Awake leaves it alone then
    PhysicsSystem* system_ = nullptr;        // only used while entry_ is set
    detail::PhysicsEntry* entry_ = nullptr;  // owned by the system while registered
    Rigidbody* body_ = nullptr;              // set by the system while a body drives it
};

}  // namespace hr
