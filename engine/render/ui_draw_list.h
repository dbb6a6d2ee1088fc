#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

// What the UI layer hands to the renderer each frame: textured, tinted triangles in canvas
// units (y up), drawn in order over the 3D scene. The renderer maps canvas units to pixels
// with `canvasToScreen` (scale and offset).
// One corner of a UI triangle.
struct UiVertex {
    // In canvas units, y up.
    glm::vec2 position;
    // Texture coordinates, 0..1.
    glm::vec2 uv;
    // Tint (RGBA, 0..1), multiplied with the texture.
    glm::vec4 color;
};

// One run of indices drawn with one texture.
struct UiDrawCommand {
    const Texture2D* texture = nullptr;  // null draws plain colour
    // Where the run starts in `indices`.
    std::uint32_t firstIndex = 0;
    // How many indices it takes (three per triangle).
    std::uint32_t indexCount = 0;
};

// One frame of UI triangles, batched by texture, built by the UI system.
class UiDrawList {
public:
    // Empties the list for the next frame; keeps the canvas size and mapping.
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // One quad from corners (bottom-left, top-right) with a UV rectangle (u0, v0, u1, v1).
    void AddQuad(const Texture2D* texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv,
                 glm::vec4 color);
    // Any convex polygon given as a fan (radial fills).
    void AddFan(const Texture2D* texture, const std::vector<UiVertex>& fan);

    // Every vertex of the frame.
    std::vector<UiVertex> vertices;
    // Three per triangle, into `vertices`.
    std::vector<std::uint32_t> indices;
    // Texture runs, drawn in order.
    std::vector<UiDrawCommand> commands;
    // The canvas in canvas units.
    glm::vec2 canvasSize{720.0f, 1280.0f};
    glm::vec3 canvasToScreen{1.0f, 0.0f, 0.0f};  // scale, offset x, offset y (pixels)

private:
    UiDrawCommand& CommandFor(const Texture2D* texture);
};

}  // namespace hr
