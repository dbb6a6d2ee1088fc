#include "engine/physics/physics_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"

namespace hr {
namespace {

// Box sizes are cached at a tenth of a millimetre; boxes thinner than a millimetre are made
// that thick so the solver keeps a usable margin.
constexpr float SHAPE_QUANTUM = 1e-4f;
constexpr float MIN_HALF_EXTENT = 1e-3f;
constexpr float DEFAULT_MARGIN = 0.04f;
constexpr std::size_t MIN_PURGE_SIZE = 64;

using ShapeKey = std::array<std::int64_t, 3>;

struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& k) const {
        std::size_t h = std::hash<std::int64_t>()(k[0]);
        h = h * 1000003u ^ std::hash<std::int64_t>()(k[1]);
        return h * 1000003u ^ std::hash<std::int64_t>()(k[2]);
    }
};

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

ShapeKey KeyFor(const glm::vec3& halfExtents) {
    ShapeKey key{};
    const auto minSteps = static_cast<std::int64_t>(std::llround(MIN_HALF_EXTENT / SHAPE_QUANTUM));
    for (int i = 0; i < 3; ++i) {
        const float h = std::abs(halfExtents[i]);
        const auto steps = std::isfinite(h) ? std::llround(h / SHAPE_QUANTUM) : minSteps;
        key[static_cast<std::size_t>(i)] = std::max<std::int64_t>(steps, minSteps);
    }
    return key;
}

// One box shape per size, shared by every collider of that size and never rescaled while
// shared. Entries whose shape nobody holds any more are swept out as the cache grows.
class ShapeCache {
public:
    std::shared_ptr<btBoxShape> Acquire(const ShapeKey& key) {
        if (auto it = shapes_.find(key); it != shapes_.end()) {
            if (auto shape = it->second.lock()) {
                return shape;
            }
        }
        if (shapes_.size() >= purgeAt_) {
            std::erase_if(shapes_, [](const auto& kv) { return kv.second.expired(); });
            purgeAt_ = std::max(MIN_PURGE_SIZE, shapes_.size() * 2);
        }
        const btVector3 half(static_cast<btScalar>(key[0]) * SHAPE_QUANTUM,
                             static_cast<btScalar>(key[1]) * SHAPE_QUANTUM,
                             static_cast<btScalar>(key[2]) * SHAPE_QUANTUM);
        std::shared_ptr<btBoxShape> shape(new btBoxShape(half));
        // The margin lies inside the box; thin boxes get a thinner one.
        shape->setMargin(std::min(DEFAULT_MARGIN, 0.5f * half[half.minAxis()]));
        shapes_[key] = shape;
        return shape;
    }
    std::size_t Size() const { return shapes_.size(); }

private:
    std::unordered_map<ShapeKey, std::weak_ptr<btBoxShape>, ShapeKeyHash> shapes_;
    std::size_t purgeAt_ = MIN_PURGE_SIZE;
};

}  // namespace

namespace detail {

// One collider in the simulation. Static colliders are bodies of mass zero; a Rigidbody on
// the object turns its collider's body dynamic.
struct PhysicsEntry {
    BoxCollider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* owner = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::shared_ptr<btBoxShape> shape;
    ShapeKey shapeKey{};
    glm::vec3 scale{1.0f};  // signed world scale the shape and centre offset were made for
    std::uint64_t id = 0;
    std::uint64_t syncedVersion = 0;  // transform version the body was last placed from
    glm::mat4 placedMatrix{0.0f};     // the object's world matrix when the body was placed
    std::size_t index = 0;
    bool inWorld = false;
    bool dirty = true;      // size, centre or trigger changed since the body was placed
    bool moved = false;     // a static body moved in this sync; bodies touching it wake
    bool wasAwake = false;  // the body moved in the last step, so its pose is written once more
    std::vector<PhysicsEntry*> siblings;  // other colliders of the same object, never touched
};

}  // namespace detail

using detail::PhysicsEntry;

namespace {

PhysicsEntry& EntryOf(const btCollisionObject* object) {
    return *static_cast<PhysicsEntry*>(object->getUserPointer());
}

struct Pose {
    btTransform transform;
    glm::vec3 scale{1.0f};
    ShapeKey key{};
};

// The box's world pose from the object's world matrix: scale goes into the box size, the
// rest into the body's transform.
Pose PoseOf(const BoxCollider& collider, const Transform& t) {
    const glm::mat4& m = t.LocalToWorldMatrix();
    glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    glm::vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    glm::quat rotation;
    if (scale.x > 1e-12f && scale.y > 1e-12f && scale.z > 1e-12f) {
        glm::mat3 r(axes[0] / scale.x, axes[1] / scale.y, axes[2] / scale.z);
        if (glm::determinant(r) < 0.0f) {
            scale.x = -scale.x;  // a mirrored object: flip one axis back into a rotation
            r[0] = -r[0];
        }
        rotation = glm::normalize(glm::quat_cast(r));
    } else {
        rotation = t.Rotation();
    }
    Pose pose;
    pose.scale = scale;
    pose.key = KeyFor(collider.Size() * scale * 0.5f);
    pose.transform.setOrigin(ToBt(glm::vec3(m * glm::vec4(collider.Center(), 1.0f))));
    pose.transform.setRotation(ToBt(rotation));
    return pose;
}

// Every shape is a box, so rays are met exactly in each candidate's own frame; Bullet's
// general convex ray cast is a few millimetres off at the lengths a camera ray has.
struct BoxRayCallback final : btBroadphaseRayCallback {
    BoxRayCallback(const btVector3& from, const btVector3& dir, float length)
        : origin(from), direction(dir), distance(length) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* box = static_cast<const btBoxShape*>(object->getCollisionShape());
        const btTransform& xf = object->getWorldTransform();
        const btVector3 half = box->getHalfExtentsWithMargin();
        const btVector3 o = xf.invXform(origin);
        const btVector3 d = xf.getBasis().transpose() * direction;
        float enter = -BT_LARGE_FLOAT;
        float leave = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > half[i]) {
                    return true;  // parallel to this slab and outside it
                }
                continue;
            }
            float t0 = (-half[i] - o[i]) / d[i];
            float t1 = (half[i] - o[i]) / d[i];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        // A ray that starts inside a box does not hit it, as with a camera inside a trigger.
        if (enter > leave || enter < 0.0f || enter > distance) {
            return true;
        }
        if (closest == nullptr || enter < distance) {
            closest = object;
            distance = enter;
        }
        return true;
    }

    btVector3 origin;
    btVector3 direction;
    float distance;
    const btCollisionObject* closest = nullptr;
};

struct TouchingPair {
    std::uint64_t a;
    std::uint64_t b;
    bool operator<(const TouchingPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const TouchingPair& o) const { return a == o.a && b == o.b; }
};

struct Delivery {
    TouchingPair pair;
    ObjectRef<GameObject> a;
    ObjectRef<GameObject> b;
};

}  // namespace

struct PhysicsSystem::Impl {
    Impl() {
        world.setGravity(ToBt(DEFAULT_GRAVITY));
        // Static boxes are re-bounded only when they move (see Place).
        world.setForceUpdateAllAabbs(false);
    }

    // A game scene has a few dozen touching pairs: pools for 256 (Bullet's default of 4096
    // takes 4 MB up front); beyond them Bullet allocates one at a time.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ShapeCache shapes;
    std::vector<std::unique_ptr<PhysicsEntry>> entries;
    std::vector<TouchingPair> touching;  // sorted: pairs in contact after the last step
    std::vector<TouchingPair> current;
    std::vector<Delivery> deliveries;
    std::uint64_t nextId = 1;
    bool anyMoved = false;

    void AddToWorld(PhysicsEntry& e) {
        if (!e.inWorld) {
            world.addRigidBody(e.body.get());
            e.inWorld = true;
        }
    }

    void RemoveFromWorld(PhysicsEntry& e) {
        if (!e.inWorld) {
            return;
        }
        WakeTouching(e);
        world.removeRigidBody(e.body.get());
        e.inWorld = false;
    }

    // Bodies resting on a box that moves or goes away must not stay asleep in mid-air.
    void WakeTouching(const PhysicsEntry& e) {
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* b0 = m->getBody0();
            const btCollisionObject* b1 = m->getBody1();
            // Unforced, so static boxes stay asleep and out of the per-step bounds update.
            if (b0 == e.body.get()) {
                const_cast<btCollisionObject*>(b1)->activate();
            } else if (b1 == e.body.get()) {
                const_cast<btCollisionObject*>(b0)->activate();
            }
        }
    }

    void WakeOnMovedStatics() {
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto* b0 = const_cast<btCollisionObject*>(m->getBody0());
            auto* b1 = const_cast<btCollisionObject*>(m->getBody1());
            if (EntryOf(b0).moved) {
                b1->activate();
            }
            if (EntryOf(b1).moved) {
                b0->activate();
            }
        }
        for (auto& e : entries) {
            e->moved = false;
        }
        anyMoved = false;
    }

    void ApplyMass(PhysicsEntry& e) {
        btVector3 inertia(0, 0, 0);
        float mass = 0.0f;
        if (e.rigidbody != nullptr) {
            mass = e.rigidbody->Mass();
            e.shape->calculateLocalInertia(mass, inertia);
        }
        e.body->setMassProps(mass, inertia);
        e.body->updateInertiaTensor();
    }

    void ApplyGravity(PhysicsEntry& e) {
        btRigidBody& body = *e.body;
        if (e.rigidbody != nullptr && e.rigidbody->UseGravity()) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyTrigger(PhysicsEntry& e) {
        int flags = e.body->getCollisionFlags();
        if (e.collider->IsTrigger()) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        } else {
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        e.body->setCollisionFlags(flags);
    }

    // Puts the body where the transform says, remaking its shape when the size changed.
    void Place(PhysicsEntry& e) {
        const Pose pose = PoseOf(*e.collider, e.owner->transform());
        const bool reshape = e.shape == nullptr || pose.key != e.shapeKey;
        const bool wasInWorld = e.inWorld;
        if (reshape && wasInWorld) {
            // Bullet's pair caches hold on to the old shape; the body re-enters afresh.
            RemoveFromWorld(e);
        }
        if (reshape) {
            e.shape = shapes.Acquire(pose.key);
            e.shapeKey = pose.key;
            e.body->setCollisionShape(e.shape.get());
            ApplyMass(e);
        }
        e.scale = pose.scale;
        if (e.dirty) {
            ApplyTrigger(e);
        }
        e.body->setWorldTransform(pose.transform);
        e.body->setInterpolationWorldTransform(pose.transform);
        if (e.rigidbody != nullptr) {
            e.body->activate(true);
            e.wasAwake = true;
        } else if (e.inWorld || wasInWorld) {
            e.moved = true;
            anyMoved = true;
        }
        if (reshape && wasInWorld) {
            AddToWorld(e);
        } else if (e.inWorld) {
            world.updateSingleAabb(e.body.get());
        }
        e.syncedVersion = e.owner->transform().Version();
        e.placedMatrix = e.owner->transform().LocalToWorldMatrix();
        e.dirty = false;
    }

    // A static box whose object's world matrix is what it was placed from stays where it is:
    // a parent set to the same place again (the stack easing into its rest) bumps the
    // version without moving anything.
    bool StaticUnmoved(PhysicsEntry& e) {
        if (e.dirty || e.rigidbody != nullptr ||
            e.owner->transform().LocalToWorldMatrix() != e.placedMatrix) {
            return false;
        }
        e.syncedVersion = e.owner->transform().Version();
        return true;
    }

    // Brings every body up to date with its transform before a step or a query.
    void SyncAll() {
        for (auto& ptr : entries) {
            PhysicsEntry& e = *ptr;
            if (e.owner->IsDestroyed() || e.collider->IsDestroyed()) {
                RemoveFromWorld(e);  // on its way out; its component unregisters it soon
                continue;
            }
            if ((e.dirty || e.owner->transform().Version() != e.syncedVersion) &&
                !StaticUnmoved(e)) {
                Place(e);
            }
        }
        if (anyMoved) {
            WakeOnMovedStatics();
        }
    }

    // Copies the moving bodies' poses back to their transforms, keeping each object's scale.
    void WriteBack() {
        for (auto& ptr : entries) {
            PhysicsEntry& e = *ptr;
            if (e.rigidbody == nullptr || !e.inWorld) {
                continue;
            }
            const bool awake = e.body->isActive();
            if (!awake && !e.wasAwake) {
                continue;
            }
            e.wasAwake = awake;
            const btTransform& xf = e.body->getWorldTransform();
            const glm::quat rotation = ToGlm(xf.getRotation());
            const glm::vec3 centre = ToGlm(xf.getOrigin());
            Transform& t = e.owner->transform();
            t.SetPosition(centre - rotation * (e.collider->Center() * e.scale));
            t.SetRotation(rotation);
            e.syncedVersion = t.Version();
        }
    }

    // New contact pairs of the last step, in the dispatcher's order.
    void CollectNewContacts() {
        current.clear();
        deliveries.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() <= 0) {
                continue;
            }
            const PhysicsEntry& a = EntryOf(m->getBody0());
            const PhysicsEntry& b = EntryOf(m->getBody1());
            const TouchingPair pair{std::min(a.id, b.id), std::max(a.id, b.id)};
            current.push_back(pair);
            if (std::binary_search(touching.begin(), touching.end(), pair)) {
                continue;
            }
            // Box pairs have one manifold each; the check only guards the rare split pair.
            const bool seen = std::any_of(deliveries.begin(), deliveries.end(),
                                          [&](const Delivery& d) { return d.pair == pair; });
            if (!seen) {
                deliveries.push_back(Delivery{pair, a.owner, b.owner});
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        touching.swap(current);
    }

    static void Notify(GameObject& self, GameObject& other) {
        // Handlers may add or remove components; walk the list as it was.
        std::vector<ObjectRef<Component>> list;
        list.reserve(self.Components().size());
        for (const auto& c : self.Components()) {
            list.emplace_back(c.get());
        }
        for (const auto& ref : list) {
            Component* c = ref.Get();
            if (c == nullptr || c->IsDestroyed()) {
                continue;
            }
            self.world().SafeCall(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(other); });
        }
    }

    void Deliver() {
        if (deliveries.empty()) {
            return;
        }
        // Handlers may start new contacts (a raycast or a new collider); keep our own copy.
        const std::vector<Delivery> list = std::move(deliveries);
        deliveries.clear();
        for (const Delivery& d : list) {
            GameObject* a = d.a.Get();
            GameObject* b = d.b.Get();
            if (a == nullptr || b == nullptr) {
                continue;
            }
            // Destroying is deferred, so the second side still hears of a contact whose first
            // handler destroyed it.
            Notify(*a, *b);
            Notify(*b, *a);
        }
    }

    void Bind(PhysicsEntry& e, Rigidbody& rb) {
        const bool wasInWorld = e.inWorld;
        RemoveFromWorld(e);
        e.rigidbody = &rb;
        rb.entry_ = &e;
        rb.collider_ = e.collider;
        e.collider->body_ = &rb;
        ApplyMass(e);
        ApplyGravity(e);
        e.body->setLinearVelocity(ToBt(rb.velocity_));
        e.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        e.body->forceActivationState(ACTIVE_TAG);
        e.body->setDeactivationTime(0);
        e.wasAwake = true;
        if (wasInWorld) {
            AddToWorld(e);
        }
    }

    void Unbind(PhysicsEntry& e, bool becomeStatic) {
        Rigidbody& rb = *e.rigidbody;
        rb.velocity_ = ToGlm(e.body->getLinearVelocity());
        rb.angularVelocity_ = ToGlm(e.body->getAngularVelocity());
        rb.entry_ = nullptr;
        rb.collider_ = nullptr;
        e.collider->body_ = nullptr;
        e.rigidbody = nullptr;
        if (!becomeStatic) {
            return;
        }
        const bool wasInWorld = e.inWorld;
        RemoveFromWorld(e);
        ApplyMass(e);
        ApplyGravity(e);
        e.body->setLinearVelocity(btVector3(0, 0, 0));
        e.body->setAngularVelocity(btVector3(0, 0, 0));
        e.wasAwake = false;
        if (wasInWorld) {
            AddToWorld(e);
        }
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::~PhysicsSystem() {
    // Normally every collider has gone before its world's systems; let stragglers forget us.
    for (auto& e : impl_->entries) {
        if (e->inWorld) {
            impl_->world.removeRigidBody(e->body.get());
            e->inWorld = false;
        }
        if (e->rigidbody != nullptr) {
            e->rigidbody->entry_ = nullptr;
            e->rigidbody->collider_ = nullptr;
        }
        e->collider->entry_ = nullptr;
        e->collider->body_ = nullptr;
    }
}

void PhysicsSystem::FixedUpdate(World& /*world*/, float dt) {
    if (!(dt > 0.0f)) {
        return;
    }
    accumulator_ += static_cast<double>(dt);
    // A sliver of slack, so frames of exactly one step never come out a rounding error short.
    const double step = static_cast<double>(fixedTimestep_);
    const double slack = step * 1e-4;
    int steps = 0;
    while (accumulator_ + slack >= step) {
        if (steps == maxStepsPerFrame_) {
            accumulator_ = 0.0;
            break;
        }
        Simulate();
        accumulator_ = std::max(0.0, accumulator_ - step);
        ++steps;
    }
}

void PhysicsSystem::SetFixedTimestep(float seconds) {
    fixedTimestep_ = std::max(seconds, 1e-4f);
}

void PhysicsSystem::SetMaxStepsPerFrame(int steps) {
    maxStepsPerFrame_ = std::max(steps, 1);
}

void PhysicsSystem::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet only updates awake bodies; sleeping ones must wake with the new pull.
    for (auto& e : impl_->entries) {
        if (e->rigidbody != nullptr) {
            impl_->ApplyGravity(*e);
            e->body->activate(true);
        }
    }
}

void PhysicsSystem::Simulate() {
    Impl& im = *impl_;
    im.SyncAll();
    im.world.stepSimulation(fixedTimestep_, 1, fixedTimestep_);
    ++stepCount_;
    im.WriteBack();
    im.CollectNewContacts();
    im.Deliver();
}

std::size_t PhysicsSystem::ColliderCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Ray& ray, float maxDistance) {
    const float length = std::min(maxDistance, Physics::MAX_RAY_DISTANCE);
    const float dirLength = glm::length(ray.direction);
    if (!(length > 0.0f) || !(dirLength > 0.0f) || !std::isfinite(dirLength)) {
        return std::nullopt;
    }
    impl_->SyncAll();
    const glm::vec3 direction = ray.direction / dirLength;
    BoxRayCallback result(ToBt(ray.origin), ToBt(direction), length);
    const btVector3 to = ToBt(ray.origin + direction * length);
    impl_->broadphase.rayTest(result.origin, to, result);
    if (result.closest == nullptr) {
        return std::nullopt;
    }
    const PhysicsEntry& e = EntryOf(result.closest);
    RaycastHit hit;
    hit.object = e.owner;
    hit.collider = e.collider;
    hit.tag = e.owner->Tag();
    hit.distance = result.distance;
    hit.point = ray.origin + direction * result.distance;
    return hit;
}

// ---------------------------------------------------------------- component plumbing

void PhysicsSystem::Register(BoxCollider& collider) {
    if (collider.entry_ != nullptr) {
        return;
    }
    Impl& im = *impl_;
    auto entry = std::make_unique<PhysicsEntry>();
    PhysicsEntry& e = *entry;
    e.collider = &collider;
    e.owner = &collider.gameObject();
    e.id = im.nextId++;
    e.index = im.entries.size();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
    e.body = std::make_unique<btRigidBody>(info);
    e.body->setUserPointer(&e);
    collider.entry_ = &e;
    collider.system_ = this;
    im.entries.push_back(std::move(entry));
    im.Place(e);
    // Boxes of one object never collide with each other (a body's object may carry extras).
    for (const auto& c : e.owner->Components()) {
        auto* other = dynamic_cast<BoxCollider*>(c.get());
        if (other != nullptr && other != &collider && other->entry_ != nullptr) {
            PhysicsEntry& s = *other->entry_;
            e.body->setIgnoreCollisionCheck(s.body.get(), true);
            s.body->setIgnoreCollisionCheck(e.body.get(), true);
            e.siblings.push_back(&s);
            s.siblings.push_back(&e);
        }
    }
    // A Rigidbody enabled before its collider has been waiting for this shape.
    for (const auto& c : e.owner->Components()) {
        auto* rb = dynamic_cast<Rigidbody*>(c.get());
        if (rb != nullptr && !rb->IsDestroyed() && rb->wantsBody_ && rb->entry_ == nullptr) {
            rb->system_ = this;
            im.Bind(e, *rb);
            break;
        }
    }
    im.AddToWorld(e);
}

void PhysicsSystem::Unregister(BoxCollider& collider) {
    PhysicsEntry* e = collider.entry_;
    if (e == nullptr) {
        return;
    }
    Impl& im = *impl_;
    if (e->rigidbody != nullptr) {
        im.Unbind(*e, false);
    }
    im.RemoveFromWorld(*e);
    for (PhysicsEntry* s : e->siblings) {
        s->body->setIgnoreCollisionCheck(e->body.get(), false);
        std::erase(s->siblings, e);
    }
    collider.entry_ = nullptr;
    const std::size_t index = e->index;
    if (index + 1 != im.entries.size()) {
        std::swap(im.entries[index], im.entries.back());
        im.entries[index]->index = index;
    }
    im.entries.pop_back();
}

void PhysicsSystem::ColliderChanged(BoxCollider& collider) {
    if (collider.entry_ != nullptr) {
        collider.entry_->dirty = true;
    }
}

void PhysicsSystem::AttachBody(Rigidbody& body) {
    if (body.entry_ != nullptr) {
        return;
    }
    for (const auto& c : body.gameObject().Components()) {
        auto* collider = dynamic_cast<BoxCollider*>(c.get());
        if (collider != nullptr && !collider->IsDestroyed() && collider->entry_ != nullptr &&
            collider->entry_->rigidbody == nullptr) {
            body.system_ = this;
            impl_->Bind(*collider->entry_, body);
            return;
        }
    }
    // No enabled collider yet: the first one to register picks this body up.
}

void PhysicsSystem::DetachBody(Rigidbody& body) {
    PhysicsEntry* e = body.entry_;
    if (e == nullptr) {
        return;
    }
    if (body.gameObject().IsDestroyed()) {
        // Its collider goes in the same sweep; no point in turning it static first.
        impl_->Unbind(*e, false);
        impl_->RemoveFromWorld(*e);
    } else {
        impl_->Unbind(*e, true);
    }
}

void PhysicsSystem::BodyChanged(Rigidbody& body) {
    PhysicsEntry& e = *body.entry_;
    impl_->ApplyMass(e);
    impl_->ApplyGravity(e);
    e.body->activate(true);
}

void PhysicsSystem::SetBodyVelocity(Rigidbody& body) {
    btRigidBody& b = *body.entry_->body;
    b.setLinearVelocity(ToBt(body.velocity_));
    b.activate(true);
}

void PhysicsSystem::SetBodyAngularVelocity(Rigidbody& body) {
    btRigidBody& b = *body.entry_->body;
    b.setAngularVelocity(ToBt(body.angularVelocity_));
    b.activate(true);
}

glm::vec3 PhysicsSystem::BodyVelocity(const Rigidbody& body) const {
    return ToGlm(body.entry_->body->getLinearVelocity());
}

glm::vec3 PhysicsSystem::BodyAngularVelocity(const Rigidbody& body) const {
    return ToGlm(body.entry_->body->getAngularVelocity());
}

bool PhysicsSystem::BodySleeping(const Rigidbody& body) const {
    return body.entry_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsSystem::WakeBody(Rigidbody& body) {
    body.entry_->body->activate(true);
}

}  // namespace hr
