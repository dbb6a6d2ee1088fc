/*
 * Creates, copies, switches and removes objects, leaving hooks and bookkeeping to their world.
 * Whether an object is effectively active is cached in it, and a change is passed down the tree
 * from parent to child. Copying builds the whole tree first and then redirects its references, all
 * inside a world batch, so that hooks meet a finished copy.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace hr {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the transform.
    components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return World::Current()->CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    return World::Current()->Find(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return World::Current()->FindWithTag(tag);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner and the list entry are in place before the world hears of the component, since its
    // activity checks go through the owner.
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::MakeTemplate() {
    isTemplate_ = true;
    SetActive(false);
}

bool GameObject::SurvivesSceneLoad() const {
    const Transform* t = &transform_;
    // Only the topmost ancestor's flag decides; one set on a child has no say here.
    while (t->Parent() != nullptr) {
        t = t->Parent();
    }
    return t->gameObject().dontDestroyOnLoad_;
}

void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    // The parent's cached flag already covers everything above it, so one step up is enough. An
    // object with activeSelf_ true under an inactive parent gives false.
    const bool now = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    // Children depend on this flag alone, so when it stays the same nothing below can change and
    // the walk ends.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    if (now) {
        // Goes by index because a hook may add components, and a growing vector would invalidate
        // iterators.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            world_->ActivateComponent(*components_[i]);
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            world_->DeactivateComponent(*components_[i]);
            world_->StopRoutinesOf(*components_[i]);
        }
    }
    // Copy: a hook above may reparent children.
    const std::vector<Transform*> children = transform_.Children();
    for (Transform* child : children) {
        child->gameObject().RefreshActiveInHierarchy();
    }
}

GameObject& GameObject::CopyTree(const GameObject& original, Transform* parent, RefRemapper& remap,
                                 std::vector<GameObject*>& made, bool isRoot) {
    World& world = original.world();
    GameObject& copy = world.CreateObject(original.Name(), parent);
    made.push_back(&copy);
    remap.Add(&original, &copy);
    copy.tag_ = original.tag_;
    // Activity is copied as authored; only a template's root comes out active. The batch
    // holds back every hook, so the flags can be set directly.
    copy.activeSelf_ = (isRoot && original.isTemplate_) ? true : original.activeSelf_;
    // Parents are copied before their children, so the parent's flag is final by now.
    copy.activeInHierarchy_ =
        copy.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    Transform& t = copy.transform();
    const Transform& o = original.transform();
    t.SetLocalPosition(o.LocalPosition());
    t.SetLocalRotation(o.LocalRotation());
    t.SetLocalScale(o.LocalScale());
    for (const auto& c : original.components_) {
        // A component marked for removal is not copied and gets no entry in the map, so references
        // to it keep pointing at the original.
        if (c->IsDestroyed()) {
            continue;
        }
        std::unique_ptr<Component> clone = c->Clone();
        // Components are mapped as well as objects, because a reference may name either.
        remap.Add(c.get(), clone.get());
        copy.Attach(std::move(clone));
    }
    for (Transform* child : o.Children()) {
        // With isRoot false, a template nested in the tree keeps its authored activity.
        CopyTree(child->gameObject(), &t, remap, made, false);
    }
    return copy;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    World& world = original.world();
    world.BeginBatch();
    RefRemapper remap;
    std::vector<GameObject*> made;
    GameObject& root = GameObject::CopyTree(original, parent, remap, made, true);
    // Waits for the complete map, because a component may refer to an object copied after it.
    // References to things outside the tree are left as they are.
    for (GameObject* obj : made) {
        for (const auto& c : obj->Components()) {
            c->RemapRefs(remap);
        }
    }
    world.EndBatch();
    return root;
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    World& world = original.world();
    // This outer batch holds the hooks back past the inner Instantiate, so Awake finds the copy
    // already at its position and rotation.
    world.BeginBatch();
    GameObject& copy = Instantiate(original, parent);
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    world.EndBatch();
    return copy;
}

void Destroy(GameObject& object) {
    object.world().MarkDestroyed(object);
}

void Destroy(Component& component) {
    component.gameObject().world().MarkDestroyed(component);
}

void DontDestroyOnLoad(GameObject& object) {
    object.world().MarkDontDestroyOnLoad(object);
}

}  // namespace hr
