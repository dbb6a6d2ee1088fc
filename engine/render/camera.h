#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace hr {

class World;

// Looks along its transform's +Z with +Y up. Matrices are left-handed (glm LH forms) with the
// aspect taken from the world's screen size.
class Camera : public ComponentOf<Camera> {
public:
    // A perspective camera with a 60° view; it joins the cameras Main picks from on Awake.
    Camera();
    // Copies the view settings; the copy joins the cameras on its own Awake.
    Camera(const Camera& other);
    ~Camera() override;
    // Joins the cameras Main picks from.
    void Awake() override;

    // The first active, enabled camera whose object is tagged "MainCamera", else the first
    // active camera, else the first camera of the current world; null when there is none.
    static Camera* Main();
    // As Main, among the cameras of `world`.
    static Camera* Main(const World& world);
    // Every camera that has woken, in every world, in the order they woke.
    static const std::vector<Camera*>& All();

    // Whether the view is orthographic (else perspective).
    bool Orthographic() const { return orthographic_; }
    // Switches between orthographic and perspective.
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Vertical field of view in degrees.
    float FieldOfView() const { return fieldOfView_; }
    // Sets the vertical field of view in degrees (perspective only).
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Width and height of what the camera sees at `distance` along its view (perspective).
    glm::vec2 ViewSizeAt(float distance) const;
    // Half the view height in world units.
    float OrthographicSize() const { return orthographicSize_; }
    // Sets half the view height in world units (orthographic only).
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // Nearest distance drawn, in world units.
    float NearClip() const { return nearClip_; }
    // Sets the nearest distance drawn.
    void SetNearClip(float distance) { nearClip_ = distance; }
    // Farthest distance drawn, in world units.
    float FarClip() const { return farClip_; }
    // Sets the farthest distance drawn.
    void SetFarClip(float distance) { farClip_ = distance; }
    // What the screen is cleared to before this camera draws (RGBA, 0..1).
    glm::vec4 ClearColor() const { return clearColor_; }
    // Sets the clear colour.
    void SetClearColor(glm::vec4 color) { clearColor_ = color; }
    // A shift of the eye in the camera's own axes (x right, y up, z forward) on top of its
    // transform, for effects such as a shake that must not move the object itself.
    glm::vec3 ViewOffset() const { return viewOffset_; }
    // Shifts the eye; zero puts it back on the transform.
    void SetViewOffset(glm::vec3 offset) { viewOffset_ = offset; }

    // Width over height of the world's screen.
    float Aspect() const;
    // The world's screen size in pixels.
    glm::vec2 ScreenSize() const;
    // World to camera space.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space.
    glm::mat4 ProjectionMatrix() const;

    // Screen pixels (origin bottom-left) to a ray starting on the near plane.
    Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    // World point to (x, y) screen pixels and z = distance along the view direction.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // Screen pixels plus a distance along the view back to a world point.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

private:
    glm::vec4 clearColor_{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec3 viewOffset_{0.0f};
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    bool orthographic_ = false;
    std::size_t registryIndex_ = 0;
    friend struct RendererRegistry;
};

}  // namespace hr
