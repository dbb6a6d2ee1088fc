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
    // A warm white light with a cool ambient; it joins the lights Main picks from on Awake.
    DirectionalLight();
    // Copies the colours and intensity; the copy joins the lights on its own Awake.
    DirectionalLight(const DirectionalLight& other);
    ~DirectionalLight() override;
    // Joins the lights Main picks from.
    void Awake() override;

    // The first active, enabled light of the current world, or null.
    static DirectionalLight* Main();
    // As Main, among the lights of `world`.
    static DirectionalLight* Main(const World& world);
    // Every light that has woken, in every world, in the order they woke.
    static const std::vector<DirectionalLight*>& All();

    // The light's colour (RGB, 0..1).
    glm::vec3 Color() const { return color_; }
    // Sets the light's colour.
    void SetColor(glm::vec3 color) { color_ = color; }
    // Multiplies the colour; 1 by default.
    float Intensity() const { return intensity_; }
    // Sets the multiplier of the colour.
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // Light every face gets whatever its direction (RGB, 0..1).
    glm::vec3 AmbientColor() const { return ambientColor_; }
    // Sets the ambient colour.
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
