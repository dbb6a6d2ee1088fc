/*
 * Keeps woken directional lights in one static list and picks the main one by scanning it in wake
 * order. Awake adds a light and the destructor takes it out, so a light that has not woken is not
 * found by either lookup.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace hr {
namespace {
std::vector<DirectionalLight*>& Registry() {
    static std::vector<DirectionalLight*> all;
    return all;
}
}  // namespace

DirectionalLight::DirectionalLight() = default;

// registryIndex_ stays at its default, because the copy has not joined the list yet.
DirectionalLight::DirectionalLight(const DirectionalLight& other)
    : ComponentOf<DirectionalLight>(other),
      color_(other.color_),
      intensity_(other.intensity_),
      ambientColor_(other.ambientColor_) {}

DirectionalLight::~DirectionalLight() {
    RendererRegistry::Remove(Registry(), *this);
}

void DirectionalLight::Awake() {
    RendererRegistry::Add(Registry(), *this);
}

const std::vector<DirectionalLight*>& DirectionalLight::All() {
    return Registry();
}

DirectionalLight* DirectionalLight::Main() {
    World* world = World::Current();
    return world != nullptr ? Main(*world) : nullptr;
}

DirectionalLight* DirectionalLight::Main(const World& world) {
    for (DirectionalLight* l : Registry()) {
        // The list spans worlds, so a light counts only when its object lives in the world asked
        // for.
        if (&l->gameObject().world() == &world && l->IsActiveAndEnabled()) {
            return l;
        }
    }
    return nullptr;
}

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(transform().Rotation() * glm::vec3(0, 0, 1));
}

}  // namespace hr
