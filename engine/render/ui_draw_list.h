#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

// What the UI layer hands to the renderer each frame: textured, tinted triangles in canvas
// units (y up), drawn in order over the 3D scene. The renderer maps canvas units to pixels
// with `canvasToScreen` (scale and offset).
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiDrawCommand {
    const Texture2D* texture = nullptr;  // null draws plain colour
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UiDrawList {
public:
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

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    glm::vec2 canvasSize{720.0f, 1280.0f};
    glm::vec3 canvasToScreen{1.0f, 0.0f, 0.0f};  // scale, offset x, offset y (pixels)

private:
    UiDrawCommand& CommandFor(const Texture2D* texture);
};

}  // namespace hr
