#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hr {

class GameObject;

// Position, rotation and scale of one game object, with its place in the hierarchy.
// World values are derived from the parent chain and cached until something above changes.
class Transform {
public:
    // Every GameObject makes its own; not made elsewhere.
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The object this transform belongs to.
    GameObject& gameObject() const { return *owner_; }

    // Position in the parent's space.
    glm::vec3 LocalPosition() const { return localPosition_; }
    // Moves the object within its parent's space.
    void SetLocalPosition(const glm::vec3& p);
    // Rotation relative to the parent.
    glm::quat LocalRotation() const { return localRotation_; }
    // Sets the rotation relative to the parent.
    void SetLocalRotation(const glm::quat& q);
    // Local rotation in degrees (X, Y, Z), as last set when it was set by angles.
    glm::vec3 LocalEulerAngles() const;
    // Sets the local rotation from degrees (X, Y, Z).
    void SetLocalEulerAngles(const glm::vec3& degrees);
    // Scale relative to the parent.
    glm::vec3 LocalScale() const { return localScale_; }
    // Sets the scale relative to the parent.
    void SetLocalScale(const glm::vec3& s);

    // Position in world space.
    glm::vec3 Position() const;
    // Moves the object to a world position, whatever its parents.
    void SetPosition(const glm::vec3& world);
    // Rotation in world space.
    glm::quat Rotation() const;
    // Sets the world rotation, whatever its parents.
    void SetRotation(const glm::quat& world);
    // World rotation in degrees (X, Y, Z).
    glm::vec3 EulerAngles() const;
    // Sets the world rotation from degrees (X, Y, Z).
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale as the product of the local scales up the chain (ignores rotation).
    glm::vec3 LossyScale() const;

    // Local to world space; cached until this or an ancestor changes.
    const glm::mat4& LocalToWorldMatrix() const;
    // World to local space.
    glm::mat4 WorldToLocalMatrix() const;
    // A local point in world space.
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    // A world point in local space.
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // A local direction in world space: rotated only, not scaled or moved.
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    // The parent, or null for a root.
    Transform* Parent() const { return parent_; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Direct children.
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Direct child `index` in sibling order; throws when out of range.
    Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    // Direct children in sibling order; not owned.
    const std::vector<Transform*>& Children() const { return children_; }
    // Place among the parent's children (UI draws later siblings on top); 0 for a root.
    int GetSiblingIndex() const;
    // Moves the object to `index` among its siblings.
    void SetSiblingIndex(int index);
    // Moves the object to the end of its siblings (drawn on top in UI).
    void SetAsLastSibling();
    // Direct child by name, or null.
    Transform* Find(std::string_view name) const;
    // Whether `ancestor` is this transform or above it.
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped on every change of this transform or any ancestor; caches compare against it.
    std::uint64_t Version() const;

private:
    void MarkDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The angles last set, returned as they were given (so a tween from (180, 0, 0) back to
    // zero turns about X, as authored, instead of about an equivalent decomposition).
    std::optional<glm::vec3> eulerHint_;
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    std::uint64_t version_ = 1;
};

}  // namespace hr
