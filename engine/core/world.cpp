/*
 * Owns the objects, systems and routines of a game and drives them one frame at a time through
 * Step. A component moves through attach, Awake, OnEnable and a queued Start before it gets
 * updates, with flags on it recording how far it has come. Destruction has two stages: marking
 * takes effect at once, while hooks and deletion wait for FlushDestroyed. Lists that may be in use
 * by a walk get null holes instead of erasures, and Compact closes them later. Scene loads reuse
 * the same destroy path and wrap the builder in a batch.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <chrono>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace hr {
namespace {
World* g_current = nullptr;
}  // namespace

namespace detail {
// Gives a slot and generation instead of a pointer, so a subscriber that has since been destroyed
// resolves to null when its handler is reported on.
SubscriberId RunningSubscriber() {
    if (runningComponent == nullptr) {
        return {};
    }
    return {runningComponent->Slot(), runningComponent->Generation()};
}

void ReportHandlerException(const char* what, SubscriberId subscriber) {
    const auto* c =
        dynamic_cast<const Component*>(Object::Resolve(subscriber.slot, subscriber.generation));
    Log::Error((c != nullptr ? World::Describe(*c) + " event handler" : "event handler") +
               " threw: " + what);
}
}  // namespace detail

World::World() {
    g_current = this;
}

World::~World() {
    // Everything goes through the normal destroy path so OnDestroy hooks (and the static
    // Instance pointers they clear) run before the world is gone.
    destroyingAll_ = true;
    // Roots are enough, as marking one covers its subtree.
    for (auto& obj : objects_) {
        if (obj != nullptr && obj->transform().Parent() == nullptr) {
            MarkDestroyed(*obj);
        }
    }
    FlushDestroyed();
    // Routines of destroyed components were stopped by the flush; any frame still parked is freed
    // here, while objects and systems still exist for its locals' destructors.
    for (RoutineSlot& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    objects_.clear();
    systems_.clear();
    // Another world may have become current since, and its pointer must be left alone.
    if (g_current == this) {
        g_current = nullptr;
    }
}

World* World::Current() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    // Lets DestroyNow reach the owning pointer without a search. Compact renumbers it when holes
    // are closed.
    obj.worldIndex_ = objects_.size() - 1;
    if (parent != nullptr) {
        // Keeps the local values, so the new object sits at the parent's origin with no rotation
        // or scale of its own.
        obj.transform().SetParent(parent, false);
    }
    return obj;
}

GameObject* World::Find(std::string_view name) const {
    // Goes in creation order, so among objects of the same name the oldest active one is returned.
    // Null entries are objects already deleted but not yet compacted away.
    for (const auto& obj : objects_) {
        if (obj != nullptr && obj->ActiveInHierarchy() && !obj->IsDestroyed() &&
            obj->Name() == name) {
            return obj.get();
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& obj : objects_) {
        if (obj != nullptr && obj->ActiveInHierarchy() && !obj->IsDestroyed() &&
            obj->Tag() == tag) {
            return obj.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& obj : objects_) {
        if (obj != nullptr) {
            out.push_back(obj.get());
        }
    }
    return out;
}

std::size_t World::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                  [](const auto& o) { return o != nullptr; }));
}

void World::BeginBatch() {
    ++batchDepth_;
}

void World::EndBatch() {
    // Batches nest, and only the end of the outermost one runs the setup.
    if (--batchDepth_ > 0) {
        return;
    }
    std::vector<Component*> batch;
    // Swapped out first, so a hook that opens its own batch starts with an empty list and does not
    // disturb this walk.
    batch.swap(batch_);
    // Every flag is cleared before the first Awake, because ActivateComponent ignores a pending
    // component. An Awake that activates another member of the batch then sets it up at once, and
    // the second loop finds it already awoken.
    for (Component* c : batch) {
        if (c != nullptr) {
            c->pendingSetup_ = false;
        }
    }
    for (Component* c : batch) {
        if (c != nullptr) {
            FinishComponentSetup(*c);
        }
    }
}

void World::OnComponentAttached(Component& c) {
    const std::uint8_t hooks = c.FrameHooks();
    if ((hooks & HOOK_UPDATE) != 0) {
        // The stored position lets Unlist clear the entry directly.
        c.updateIndex_ = updateList_.size();
        updateList_.push_back(&c);
    }
    if ((hooks & HOOK_LATE_UPDATE) != 0) {
        c.lateUpdateIndex_ = lateUpdateList_.size();
        lateUpdateList_.push_back(&c);
    }
    if (batchDepth_ > 0) {
        c.pendingSetup_ = true;
        batch_.push_back(&c);
    } else {
        FinishComponentSetup(c);
    }
}

void World::FinishComponentSetup(Component& c) {
    if (c.markedDestroyed_ || c.owner_->IsDestroyed()) {
        return;
    }
    ActivateComponent(c);
}

// May be called repeatedly: the awoken, enabled and start flags let each step through only when it
// is due. A component on an inactive object gets no Awake until a later call finds the object
// active.
void World::ActivateComponent(Component& c) {
    if (c.pendingSetup_ || c.markedDestroyed_ || c.owner_->IsDestroyed() ||
        !c.owner_->ActiveInHierarchy()) {
        return;
    }
    if (!c.awoken_) {
        // Set before the call, so an Awake that leads back here does not run a second time.
        c.awoken_ = true;
        SafeCall(c, "Awake", [&] { c.Awake(); });
        // Awake may have destroyed or disabled it (a duplicate singleton does).
        if (c.markedDestroyed_ || c.owner_->IsDestroyed() || !c.owner_->ActiveInHierarchy()) {
            return;
        }
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        SafeCall(c, "OnEnable", [&] { c.OnEnable(); });
        // Start is queued until it has run once; enabling a started component again brings only
        // OnEnable.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void World::DeactivateComponent(Component& c) {
    // Pairs OnDisable with an earlier OnEnable, so a component that was never enabled gets
    // neither.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::MarkDestroyed(GameObject& object) {
    // An object already marked was queued itself or lies under a queued one, and a second entry
    // would delete it twice.
    if (object.markedDestroyed_) {
        return;
    }
    // The whole subtree is marked, so nothing under it starts or updates any more.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->markedDestroyed_ = true;
        for (Transform* child : o->transform().Children()) {
            stack.push_back(&child->gameObject());
        }
    }
    // Only the top of the subtree is queued, since DestroyNow collects the rest.
    destroyQueue_.push_back(&object);
}

void World::MarkDestroyed(Component& component) {
    if (component.markedDestroyed_) {
        return;
    }
    component.markedDestroyed_ = true;
    componentDestroyQueue_.push_back(&component);
}

void World::MarkDontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root, because that is the only level DoLoadScene tests.
    Transform* t = &object.transform();
    while (t->Parent() != nullptr) {
        t = t->Parent();
    }
    t->gameObject().dontDestroyOnLoad_ = true;
}

void World::FlushDestroyed() {
    // Hooks may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        // Hooks below may queue more components; those land in the emptied member list and are
        // taken by the next round.
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            GameObject& owner = *c->owner_;
            if (owner.IsDestroyed()) {
                continue;  // goes with its object below
            }
            DeactivateComponent(*c);
            // A component that never awoke has nothing to tear down and gets no OnDestroy.
            if (c->awoken_) {
                SafeCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
            StopRoutinesOf(*c);
            Unlist(*c);
            // Pointers in the queues are nulled before the component is deleted by the erase
            // below, so neither queue is left holding a dead one.
            std::replace(pendingStart_.begin(), pendingStart_.end(), c,
                         static_cast<Component*>(nullptr));
            std::replace(batch_.begin(), batch_.end(), c, static_cast<Component*>(nullptr));
            std::erase_if(owner.components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* o : objs) {
            DestroyNow(*o);
        }
    }
    Compact();
}

void World::Compact() {
    if (objectsDirty_) {
        std::erase_if(objects_, [](const auto& o) { return o == nullptr; });
        // Erasing shifted the later objects, and a stale index would make DestroyNow delete the
        // wrong one.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            objects_[i]->worldIndex_ = i;
        }
        objectsDirty_ = false;
    }
    // The update walks read these lists by index, so they are only compacted between walks.
    if (behavioursDirty_ && !walkingBehaviours_) {
        std::erase(updateList_, nullptr);
        for (std::size_t i = 0; i < updateList_.size(); ++i) {
            updateList_[i]->updateIndex_ = i;
        }
        std::erase(lateUpdateList_, nullptr);
        for (std::size_t i = 0; i < lateUpdateList_.size(); ++i) {
            lateUpdateList_[i]->lateUpdateIndex_ = i;
        }
        behavioursDirty_ = false;
    }
    std::erase(pendingStart_, nullptr);
}

void World::Unlist(Component& c) {
    if (c.updateIndex_ != Component::NOT_LISTED) {
        // Leaves a hole instead of erasing, which keeps the other components' indices right and
        // lets an update walk in progress carry on.
        updateList_[c.updateIndex_] = nullptr;
        c.updateIndex_ = Component::NOT_LISTED;
        behavioursDirty_ = true;
    }
    if (c.lateUpdateIndex_ != Component::NOT_LISTED) {
        lateUpdateList_[c.lateUpdateIndex_] = nullptr;
        c.lateUpdateIndex_ = Component::NOT_LISTED;
        behavioursDirty_ = true;
    }
}

void World::DestroyNow(GameObject& root) {
    // Collect the subtree, parents before children.
    std::vector<GameObject*> tree{&root};
    // The list grows while it is walked, level by level, so the loop goes by index and reads the
    // size anew each time.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (Transform* child : tree[i]->transform().Children()) {
            tree.push_back(&child->gameObject());
        }
    }
    // The whole subtree is disabled before the first OnDestroy, so an OnDestroy hook does not meet
    // a relative that is still enabled.
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            DeactivateComponent(*c);
        }
    }
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            if (c->awoken_) {
                SafeCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
            StopRoutinesOf(*c);
        }
    }
    // Systems are told after the hooks but before anything is detached or deleted, so they can
    // still read the object's components and parent.
    for (GameObject* o : tree) {
        for (auto& s : systems_) {
            s->OnObjectDestroyed(*o);
        }
    }
    if (Transform* parent = root.transform().Parent()) {
        (void)parent;
        // Removes the root from its parent's child list, which would otherwise keep a pointer to a
        // deleted transform. The links inside the subtree go down with it.
        root.transform().SetParent(nullptr, false);
    }
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            Unlist(*c);
            if (c->startQueued_) {
                std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                             static_cast<Component*>(nullptr));
            }
            if (c->pendingSetup_) {
                std::replace(batch_.begin(), batch_.end(), c.get(),
                             static_cast<Component*>(nullptr));
            }
        }
    }
    // Deepest first, so no transform ever points at a deleted child.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        // The index still holds because objects_ keeps its holes until Compact runs.
        objects_[(*it)->worldIndex_].reset();
    }
    objectsDirty_ = true;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, SceneBuilder builder) {
    scenes_[buildIndex] = std::move(builder);
}

void World::LoadScene(int buildIndex) {
    // Only noted here and carried out at the end of Step, so objects are not destroyed under
    // running hooks. A second request in the same frame replaces the first.
    pendingScene_ = buildIndex;
}

void World::LoadSceneNow(int buildIndex) {
    DoLoadScene(buildIndex);
}

void World::DoLoadScene(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    // Checked before anything is destroyed, so an unknown index leaves the present scene running.
    if (it == scenes_.end()) {
        Log::Error("no scene is registered under build index " + std::to_string(buildIndex));
        return;
    }
    for (auto& obj : objects_) {
        if (obj != nullptr && obj->transform().Parent() == nullptr && !obj->SurvivesSceneLoad()) {
            MarkDestroyed(*obj);
        }
    }
    // The old scene's OnDestroy hooks finish before the builder runs, and during them the active
    // index is still the old one.
    FlushDestroyed();
    CompactRoutines();
    activeScene_ = buildIndex;
    ++sceneLoads_;
    // With setup held back, an Awake can already find objects the builder made after its own.
    BeginBatch();
    // Whatever the builder throws, the batch ends: what it made gets its Awake and OnEnable.
    CatchAndLog([&] { it->second(*this); },
                [&] { return "scene builder " + std::to_string(buildIndex); });
    EndBatch();
    // Systems hear of the scene after its Awake and OnEnable calls but before the Starts, which
    // wait for the next Step.
    for (auto& s : systems_) {
        s->OnSceneLoaded(*this);
    }
}

// ---------------------------------------------------------------- frame loop

void World::SetScreenSize(int width, int height) {
    // Held to at least 1, so a window reported as 0 by 0 becomes 1 by 1.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void World::PostNextFrame(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
}

void World::RunPosted() {
    std::vector<std::function<void()>> posted;
    // A callback that posts another puts it in the fresh list, which runs in the next Step instead
    // of looping here.
    posted.swap(posted_);
    for (auto& fn : posted) {
        CatchAndLog(fn, [] { return "posted callback"; });
    }
}

// Runs one frame in a fixed order on which the hooks depend: Start before the first Update,
// routines between Update and LateUpdate, drawing before end-of-frame routines, and deletion after
// all of them.
void World::Step(float deltaTime) {
    MakeCurrent();
    time_.frameCount += 1;
    // Game time is scaled and real time is not: at a scale of 0.5, a step of 0.02 advances time by
    // 0.01 and realtime by 0.02.
    time_.deltaTime = deltaTime * timeScale_;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.realtime += static_cast<double>(deltaTime);
    phase_ = PHASE_UPDATE;

    RunPosted();
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->PreUpdate(*this);
    }
    RunPendingStarts();
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->FixedUpdate(*this, time_.deltaTime);
    }
    RunUpdates(false);
    phase_ = PHASE_ROUTINES;
    ResumeRoutines(false);
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->PostUpdate(*this);
    }
    RunUpdates(true);
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->Render(*this);
    }
    // Set before the pass, so a routine that waits for the end of frame again during it is held
    // until the next frame.
    phase_ = PHASE_END_OF_FRAME;
    ResumeRoutines(true);

    FlushDestroyed();
    CompactRoutines();
    if (pendingScene_ >= 0) {
        const int scene = pendingScene_;
        // Cleared before loading, so a LoadScene call made by the new scene's Awake is kept for
        // the end of the next Step.
        pendingScene_ = -1;
        DoLoadScene(scene);
    }
    Compact();
    phase_ = PHASE_UPDATE;
}

void World::RunPendingStarts() {
    std::vector<Component*> pending;
    // Components enabled by a Start go into the emptied queue and get their own Start in the next
    // frame.
    pending.swap(pendingStart_);
    for (Component* c : pending) {
        if (c == nullptr) {
            continue;
        }
        c->startQueued_ = false;
        if (c->started_ || c->markedDestroyed_ || c->owner_->IsDestroyed() ||
            !c->IsActiveAndEnabled()) {
            continue;  // queued again when it is next enabled
        }
        c->started_ = true;
        SafeCall(*c, "Start", [&] { c->Start(); });
    }
}

void World::RunUpdates(bool late) {
    // Only the components that declare the hook; ones added during the walk wait for the
    // next frame, as they are past `count`.
    const std::vector<Component*>& list = late ? lateUpdateList_ : updateList_;
    // Stops Compact from shifting the lists if a hook leads to a flush, for example through
    // LoadSceneNow; the holes then stay until a later Compact.
    walkingBehaviours_ = true;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // A component enabled after this frame's Starts is listed but not started, so its first
        // Update comes in the next frame.
        if (c == nullptr || !c->started_ || !c->enabled_ || c->markedDestroyed_) {
            continue;
        }
        GameObject& owner = *c->owner_;
        if (!owner.ActiveInHierarchy() || owner.IsDestroyed()) {
            continue;
        }
        if (late) {
            SafeCall(*c, "LateUpdate", [&] { c->LateUpdate(); });
        } else {
            SafeCall(*c, "Update", [&] { c->Update(); });
        }
    }
    walkingBehaviours_ = false;
}

std::string World::Describe(const Component& c) {
    return c.gameObject().Name() + " (" + c.TypeName() + ")";
}

// ---------------------------------------------------------------- systems

WorldSystem& World::AddSystem(std::unique_ptr<WorldSystem> system) {
    WorldSystem& ref = *system;
    const int order = ref.Order();
    // Inserts before the first system with a higher order, so systems of equal order run in the
    // sequence they were added.
    auto pos = std::find_if(systems_.begin(), systems_.end(),
                            [order](const auto& s) { return s->Order() > order; });
    systems_.insert(pos, std::move(system));
    return ref;
}

// ---------------------------------------------------------------- statics

float Time::DeltaTime() {
    // This and the other statics below require a current world, as they go straight through the
    // pointer.
    return World::Current()->Clock().deltaTime;
}
double Time::Elapsed() {
    return World::Current()->Clock().time;
}
std::uint64_t Time::FrameCount() {
    return World::Current()->Clock().frameCount;
}

void SceneManager::LoadScene(int buildIndex) {
    World::Current()->LoadScene(buildIndex);
}
int SceneManager::ActiveSceneIndex() {
    return World::Current()->ActiveSceneIndex();
}

}  // namespace hr
