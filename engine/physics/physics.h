#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace hr {

class BoxCollider;
class GameObject;
class World;

struct RaycastHit {
    GameObject* object = nullptr;
    BoxCollider* collider = nullptr;
    std::string tag;  // the object's tag when it was hit
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

// Queries on the current world's simulation.
struct Physics {
    // Rays are clamped to this length, so an "infinite" ray keeps a usable precision.
    static constexpr float MAX_RAY_DISTANCE = 10000.0f;

    // First collider the ray meets within `maxDistance` (triggers too); none when the world
    // has no colliders.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance);
    static std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance);
};

}  // namespace hr
