/*
 * Builds the canvas and rectangles that UI tests work on, and measures what they draw. The
 * constructor has to create the canvas first, because objects made without a parent hang under it.
 * The sheet and the area sum let tests check drawing by colour or by covered units.
 */
#include "tests/engine/ui/ui_fixture.h"

#include <cmath>

namespace hr::test {

UiWorld::UiWorld() {
    canvas_ = &world().CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
}

GameObject& UiWorld::Make(const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                          Transform* parent) {
    GameObject& go = world().CreateObject(name, parent != nullptr ? parent : &root());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(anchoredPosition);
    return go;
}

glm::vec2 UiWorld::Pixels(glm::vec2 canvasPoint) const {
    return Canvas::CanvasToScreen(canvasPoint);
}

std::vector<SpritePtr> PlaceholderSheet() {
    auto texture = std::make_shared<Texture2D>(32, 16, glm::u8vec4(0));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            texture->SetPixel(x, y, x < 16 ? COIN_COLOR : RUBY_COLOR);
        }
    }
    // Nearest filtering keeps the two icons from blending where they meet at x = 16.
    texture->SetFilter(FilterMode::Nearest);
    auto coin = std::make_shared<Sprite>();
    coin->texture = texture;
    coin->rect = {0.0f, 0.0f, 16.0f, 16.0f};
    auto ruby = std::make_shared<Sprite>();
    ruby->texture = texture;
    ruby->rect = {16.0f, 0.0f, 16.0f, 16.0f};
    return {coin, ruby};
}

float CoveredArea(const UiDrawList& list, const Texture2D* only) {
    float area = 0.0f;
    for (const UiDrawCommand& cmd : list.commands) {
        if (only != nullptr && cmd.texture != only) {
            continue;
        }
        for (std::uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            const glm::vec2 a = list.vertices[list.indices[cmd.firstIndex + i]].position;
            const glm::vec2 b = list.vertices[list.indices[cmd.firstIndex + i + 1]].position;
            const glm::vec2 c = list.vertices[list.indices[cmd.firstIndex + i + 2]].position;
            // Half the cross product of two edges; abs() makes the winding irrelevant. A 180 x 200
            // quad gives 18000 + 18000 = 36000. Overlapping triangles count twice.
            area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
    }
    return area;
}

}  // namespace hr::test
