/*
 * Gathers UI shapes into shared vertex and index arrays, with commands that each cover one run of
 * indices under one texture. Every shape first asks CommandFor for a command, then appends its
 * geometry, then adds its index count to that command. Shapes stay in the order they were added.
 */
#include "engine/render/ui_draw_list.h"

namespace hr {

UiDrawCommand& UiDrawList::CommandFor(const Texture2D* texture) {
    // The run starts at the current end of the indices, so this must be called before the shape
    // adds its own.
    const auto first = static_cast<std::uint32_t>(indices.size());
    // Consecutive shapes with the same texture share one command, keeping draw order.
    if (commands.empty() || commands.back().texture != texture ||
        commands.back().firstIndex + commands.back().indexCount != first) {
        commands.push_back(UiDrawCommand{texture, first, 0});
    }
    return commands.back();
}

void UiDrawList::AddQuad(const Texture2D* texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv,
                         glm::vec4 color) {
    UiDrawCommand& cmd = CommandFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({{min.x, min.y}, {uv.x, uv.y}, color});
    vertices.push_back({{max.x, min.y}, {uv.z, uv.y}, color});
    vertices.push_back({{max.x, max.y}, {uv.z, uv.w}, color});
    vertices.push_back({{min.x, max.y}, {uv.x, uv.w}, color});
    // Two triangles share the diagonal from min to max: with base 8 the indices are 8, 9, 10 and
    // 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(base + i);
    }
    cmd.indexCount += 6;
}

void UiDrawList::AddFan(const Texture2D* texture, const std::vector<UiVertex>& fan) {
    // Returns before CommandFor, so a shape without a triangle leaves no empty command.
    if (fan.size() < 3) {
        return;
    }
    UiDrawCommand& cmd = CommandFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), fan.begin(), fan.end());
    // Each triangle joins the first vertex to two neighbours: 5 vertices make 3 triangles, 9
    // indices.
    for (std::uint32_t i = 1; i + 1 < fan.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
    cmd.indexCount += static_cast<std::uint32_t>((fan.size() - 2) * 3);
}

}  // namespace hr
