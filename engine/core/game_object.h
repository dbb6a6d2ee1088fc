#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace hr {

class World;
class RefRemapper;

// A named, tagged object in the scene with one transform and a list of components.
class GameObject final : public Object {
public:
    // Made by World::CreateObject, which owns it; not meant to be made directly.
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    // Makes an object in the current world (under `parent` when given).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // First active object with that name, in creation order; null when none.
    static GameObject* Find(std::string_view name);
    // First active object with that tag, in creation order; null when none.
    static GameObject* FindWithTag(std::string_view tag);

    // The world that owns this object.
    World& world() const { return *world_; }
    // This object's place in the scene tree.
    Transform& transform() { return transform_; }
    // Read-only view of the same transform.
    const Transform& transform() const { return transform_; }

    // The name Find looks for and logs show.
    const std::string& Name() const { return name_; }
    // Renames the object.
    void SetName(std::string name) { name_ = std::move(name); }
    // A label for FindWithTag and CompareTag; "Untagged" by default.
    const std::string& Tag() const { return tag_; }
    // Sets the tag.
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Whether the tag is exactly `tag`.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // The object's own switch, whatever its parents are.
    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and under active parents: only then do its components run.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Flips the object's switch; its components get OnEnable/OnDisable as the hierarchy changes.
    void SetActive(bool active);

    // A template is kept inactive and out of searches; Instantiate makes active copies of it.
    bool IsTemplate() const { return isTemplate_; }
    // Turns the object into an inactive template.
    void MakeTemplate();

    // Marked for removal at the end of the frame.
    bool IsDestroyed() const { return markedDestroyed_; }
    // Whether its root was kept by DontDestroyOnLoad.
    bool SurvivesSceneLoad() const;

    // Adds a new T, owned by this object; its Awake runs now (or when the open batch ends).
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // The first component of type T (or derived) not marked destroyed, or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed()) {
                return t;
            }
        }
        return nullptr;
    }
    // This object first, then its descendants depth-first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform_.Children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    // Every T on this object and its descendants, depth-first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Every component in the order added, marked ones included.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Called by Transform when reparented: refreshes ActiveInHierarchy.
    void OnParentChanged();

    // Used by Instantiate.
    static GameObject& CopyTree(const GameObject& original, Transform* parent, RefRemapper& remap,
                                std::vector<GameObject*>& made, bool isRoot);

private:
    friend class World;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed()) {
                out.push_back(t);
            }
        }
        for (Transform* child : transform_.Children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool markedDestroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    std::size_t worldIndex_ = 0;  // slot in the world's object list
};

// Maps objects of an original hierarchy to their copies while Instantiate runs.
class RefRemapper {
public:
    // Points `ref` at the copy of what it names, when that was copied.
    template <typename T>
    void operator()(ObjectRef<T>& ref) const {
        if (T* original = ref.Get()) {
            ref = ObjectRef<T>(static_cast<T*>(Map(original)));
        }
    }
    // The copy of `original`, or `original` when it was not copied.
    Object* Map(Object* original) const {
        auto it = map_.find(original);
        return it != map_.end() ? it->second : original;
    }
    // Records `copy` as the copy of `original`.
    void Add(const Object* original, Object* copy) { map_[original] = copy; }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// Deep copy of `original` with its children and components; the copy's Awake and (when
// active) OnEnable run before this returns, its Start before its first Update.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
// As above, with the copy placed at a world position and rotation.
GameObject& Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
// Removes the object (and its children) at the end of the frame.
void Destroy(GameObject& object);
// Removes one component at the end of the frame.
void Destroy(Component& component);
// Keeps the object's whole tree across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace hr
