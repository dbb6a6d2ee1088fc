#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace hr {

class World;

// Sunlight: shines along its transform's +Z. The ambient colour lights every face evenly so
// sides away from the sun still read.
class DirectionalLight : public ComponentOf<DirectionalLight> {
public:
    DirectionalLight();
    DirectionalLight(const DirectionalLight& other);
    ~DirectionalLight() override;
    void Awake() override;

    // The first active, enabled light of the current world, or null.
    static DirectionalLight* Main();
    static DirectionalLight* Main(const World& world);
    static const std::vector<DirectionalLight*>& All();

    glm::vec3 Color() const { return color_; }
    void SetColor(glm::vec3 color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    glm::vec3 AmbientColor() const { return ambientColor_; }
    void SetAmbientColor(glm::vec3 color) { ambientColor_ = color; }
    // Unit vector the light travels along, in world space.
    glm::vec3 Direction() const;

private:
    glm::vec3 color_{1.0f, 0.96f, 0.9f};
    float intensity_ = 1.0f;
    glm::vec3 ambientColor_{0.4f, 0.42f, 0.48f};
    std::size_t registryIndex_ = 0;
    friend struct RendererRegistry;
};

}  // namespace hr
