#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/harness.h"

namespace hr::test {

// Counts the collisions its object hears, and whom with.
class HitProbe : public ComponentOf<HitProbe> {
public:
    // Collisions heard so far.
    int hits = 0;
    // The name of the object hit last.
    std::string lastOther;
    // The frame of the last hit.
    std::uint64_t hitFrame = 0;
    // The frame of the last Update.
    std::uint64_t lastUpdateFrame = 0;
    // lastUpdateFrame when the last hit came, to tell whether hits come before Update.
    std::uint64_t updateFrameAtHit = 0;
    // Called on each hit after it is counted, when set.
    std::function<void(HitProbe&, GameObject&)> onHit;

    // Notes the frame.
    void Update() override { lastUpdateFrame = gameObject().world().Clock().frameCount; }
    // Counts the hit and notes whom with and when.
    void OnCollisionEnter(GameObject& other) override {
        ++hits;
        lastOther = other.Name();
        hitFrame = gameObject().world().Clock().frameCount;
        updateFrameAtHit = lastUpdateFrame;
        // Called last, so the callback sees the fields already updated for this hit; it may be
        // left empty.
        if (onHit) {
            onHit(*this, other);
        }
    }
};

// A static box of `size` centred at `position`.
inline GameObject& MakeBox(World& world, const std::string& name, glm::vec3 position,
                           glm::vec3 size = glm::vec3(1.0f)) {
    GameObject& obj = world.CreateObject(name);
    obj.transform().SetPosition(position);
    obj.AddComponent<BoxCollider>().SetSize(size);
    return obj;
}

// A unit box with a body, let go at `position` with `velocity`.
inline GameObject& MakeFallingBox(World& world, const std::string& name, glm::vec3 position,
                                  glm::vec3 velocity = glm::vec3(0.0f)) {
    GameObject& obj = MakeBox(world, name, position);
    obj.AddComponent<Rigidbody>().SetVelocity(velocity);
    return obj;
}

// The world's physics, made when it has none yet.
inline PhysicsSystem& SystemOf(World& world) {
    return world.GetOrAddSystem<PhysicsSystem>();
}

// Errors in the captured log.
inline std::size_t ErrorCount() {
    std::size_t n = 0;
    for (const LogEntry& e : Log::Captured()) {
        n += e.level == LogLevel::Error ? 1 : 0;
    }
    return n;
}

}  // namespace hr::test
