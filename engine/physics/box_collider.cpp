/*
 * Holds a box's size, centre and trigger flag and keeps the physics system informed of them.
 * Enabling registers the collider, which sets entry_; while that is set, Changed marks the entry
 * dirty and the system applies the new values at its next sync, before a step or a raycast.
 * Disabling or destruction unregisters it.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"

namespace hr {

// A copy is a new collider: it registers itself when it is enabled.
BoxCollider::BoxCollider(const BoxCollider& other)
    : ComponentOf<BoxCollider>(other),
      size_(other.size_),
      center_(other.center_),
      isTrigger_(other.isTrigger_),
      configured_(other.configured_) {}

BoxCollider::~BoxCollider() {
    // The system clears entry_ both on Unregister and in its own destructor, so a collider that
    // was disabled or outlived the system skips this.
    if (system_ != nullptr && entry_ != nullptr) {
        system_->Unregister(*this);
    }
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    configured_ = true;
    Changed();
}

void BoxCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    configured_ = true;
    Changed();
}

void BoxCollider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) {
        return;
    }
    // Leaves configured_ alone, so a collider with only its trigger flag set is still fitted by
    // Awake.
    isTrigger_ = trigger;
    Changed();
}

bool BoxCollider::FitToMesh() {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    if (filter == nullptr || filter->GetMesh() == nullptr) {
        return false;
    }
    const Bounds bounds = filter->GetMesh()->LocalBounds();
    size_ = bounds.size;
    center_ = bounds.center;
    configured_ = true;
    Changed();
    return true;
}

Bounds BoxCollider::WorldBounds() const {
    return TransformBounds(Bounds{center_, size_}, transform().LocalToWorldMatrix());
}

Rigidbody* BoxCollider::AttachedRigidbody() const {
    return body_;
}

void BoxCollider::Awake() {
    // A copy or a collider set up by hand before it woke keeps its values.
    if (!configured_) {
        FitToMesh();
    }
}

void BoxCollider::OnEnable() {
    system_ = &gameObject().world().GetOrAddSystem<PhysicsSystem>();
    system_->Register(*this);
}

void BoxCollider::OnDisable() {
    if (system_ != nullptr && entry_ != nullptr) {
        system_->Unregister(*this);
    }
}

void BoxCollider::Changed() {
    if (system_ != nullptr && entry_ != nullptr) {
        system_->ColliderChanged(*this);
    }
}

}  // namespace hr
