/*
 * Holds each object's local pose and derives world values by walking up the parent links. Setters
 * change local fields and then call MarkDirty, which flags the whole subtree; the matrix is
 * rebuilt only when next asked for. World setters convert their value into the parent's space and
 * go through the local ones. Parent and child links are plain pointers that SetParent keeps in
 * step on both sides.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace hr {
namespace {
// Shared by all transforms, so two changes do not hand out the same version, even in different
// objects.
std::uint64_t g_versionCounter = 1;
}

void Transform::MarkDirty() {
    dirty_ = true;
    version_ = ++g_versionCounter;
    // Descends even into children already dirty, because their version must change again for
    // caches that compare it.
    for (Transform* c : children_) {
        c->MarkDirty();
    }
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    eulerHint_.reset();
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return eulerHint_ ? *eulerHint_ : QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
    // Must come after SetLocalRotation, which clears the hint.
    eulerHint_ = degrees;
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        // Read from right to left: a point is scaled, then rotated, then moved, and the parent's
        // matrix is applied last.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}
glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}
void Transform::SetPosition(const glm::vec3& world) {
    if (parent_ == nullptr) {
        SetLocalPosition(world);
    } else {
        SetLocalPosition(parent_->InverseTransformPoint(world));
    }
}
glm::quat Transform::Rotation() const {
    // Built from the quaternions, not the matrix, whose axes also carry scale.
    return parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * world : world);
}
glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}
glm::vec3 Transform::LossyScale() const {
    // A per-axis product that leaves out the skew a rotated child gets under an unevenly scaled
    // parent.
    return parent_ != nullptr ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        return;  // would make a cycle
    }
    // The world pose has to be read before the links change, as it depends on the old parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        const glm::vec3 ps = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the
            // parent's scale is practically zero the division is skipped and the world scale is
            // kept.
            localScale_[i] = std::abs(ps[i]) > 1e-12f ? worldScale[i] / ps[i] : worldScale[i];
        }
        eulerHint_.reset();
        localRotation_ = parent_ != nullptr
                             ? glm::normalize(glm::inverse(parent_->Rotation()) * worldRot)
                             : worldRot;
        // Uses only the new parent's matrix, so this transform's own stale cache does not matter
        // until MarkDirty below.
        localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPos) : worldPos;
    }
    MarkDirty();
    owner_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& v = parent_->children_;
    std::erase(v, this);
    // The index counts places among the other siblings, since this one has just been removed:
    // moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Far above any real child count; SetSiblingIndex clamps it to the end.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().Name() == name) {
            return c;
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so each one counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

std::uint64_t Transform::Version() const {
    return version_;
}

}  // namespace hr
