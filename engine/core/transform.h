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
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    Transform* Parent() const { return parent_; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Direct child by name, or null.
    Transform* Find(std::string_view name) const;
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
