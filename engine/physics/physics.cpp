/*
 * Forwards a raycast to the PhysicsSystem of the given or current world, and reports no hit when
 * the world or the system is absent, without creating either.
 */
#include "engine/physics/physics.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace hr {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) {
    World* world = World::Current();
    if (world == nullptr) {
        return std::nullopt;
    }
    return Raycast(*world, ray, maxDistance);
}

std::optional<RaycastHit> Physics::Raycast(World& world, const Ray& ray, float maxDistance) {
    PhysicsSystem* system = world.GetSystem<PhysicsSystem>();
    if (system == nullptr) {
        return std::nullopt;
    }
    return system->Raycast(ray, maxDistance);
}

}  // namespace hr
