#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace hr {

class BoxCollider;
class GameObject;
class World;

// What a ray met first.
struct RaycastHit {
    // The object hit; valid for this frame.
    GameObject* object = nullptr;
    // The collider hit.
    BoxCollider* collider = nullptr;
    std::string tag;  // the object's tag when it was hit
    // Where the ray met the box, in world space.
    glm::vec3 point{0.0f};
    // How far along the ray that was.
    float distance = 0.0f;
};

// Queries on the current world's simulation.
struct Physics {
    // Rays are clamped to this length, so an "infinite" ray keeps a usable precision.
    static constexpr float MAX_RAY_DISTANCE = 10000.0f;

    // First collider the ray meets within `maxDistance` (triggers too); none when the world
    // has no colliders.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance);
    // As above, in a given world.
    static std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance);
};

}  // namespace hr
