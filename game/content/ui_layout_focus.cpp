// The focus ring of keyboard and gamepad players, on a canvas of its own above every screen.
#include <algorithm>
#include <cmath>

#include "engine/core/content_cache.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/ui/focus_navigator.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

// Above the screens, the dialogs and the platform's own screens.
constexpr int FOCUS_CANVAS_ORDER = 100;

constexpr int RING_SIDE = 96;         // pixels of the rectangular ring's picture
constexpr float RING_CORNER = 30.0f;  // its corner radius; a pixel is a canvas unit
constexpr int RING_SLICE = 40;        // its nine-slice border
constexpr int ROUND_SIDE = 128;       // pixels of the round ring's picture
constexpr float EDGE = 2.5f;          // the dark edges on both sides of the band
constexpr float CORE = 7.0f;          // the bright band between them
constexpr int SAMPLES = 4;            // per pixel side, for smooth edges

// Navy edges about a warm yellow core: the ring reads on the sky, on the white cards and on
// the dark backdrop alike.
constexpr glm::vec3 RING_EDGE{0.08f, 0.16f, 0.30f};
constexpr glm::vec3 RING_CORE{1.0f, 0.86f, 0.22f};

// The colour of the band at `inside` pixels within the ring's outer edge (alpha 0 off it).
glm::vec4 Band(float inside, float scale) {
    const float edge = EDGE * scale;
    const float core = CORE * scale;
    if (inside < 0.0f || inside > edge * 2.0f + core) {
        return glm::vec4(0.0f);
    }
    const bool bright = inside > edge && inside < edge + core;
    return glm::vec4(bright ? RING_CORE : RING_EDGE, 1.0f);
}

// Paints a ring whose outer edge lies `distance(p)` pixels outside point p (negative inside).
template <typename Distance>
TexturePtr PaintRing(int side, float scale, Distance distance) {
    TexturePtr texture = Texture2D::Make(side, side, glm::u8vec4(0));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const glm::vec2 p(
                        static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SAMPLES,
                        static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SAMPLES);
                    const glm::vec4 c = Band(-distance(p), scale);
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);
                }
            }
            sum /= static_cast<float>(SAMPLES * SAMPLES);
            const glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            texture->SetPixelF(x, y, glm::vec4(rgb, sum.a));
        }
    }
    return texture;
}

SpritePtr RectRing() {
    TexturePtr texture = ContentCache::Shared<Texture2D>("focus ring", [] {
        const float half = static_cast<float>(RING_SIDE) * 0.5f - 1.0f;
        const glm::vec2 centre(static_cast<float>(RING_SIDE) * 0.5f);
        return PaintRing(RING_SIDE, 1.0f, [&](glm::vec2 p) {
            const glm::vec2 q = glm::abs(p - centre) - glm::vec2(half - RING_CORNER);
            return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
                   RING_CORNER;
        });
    });
    SpritePtr sprite = Sprite::Whole(texture);
    sprite->border = glm::vec4(static_cast<float>(RING_SLICE));
    return sprite;
}

SpritePtr RoundRing() {
    TexturePtr texture = ContentCache::Shared<Texture2D>("focus ring round", [] {
        const float radius = static_cast<float>(ROUND_SIDE) * 0.5f - 1.0f;
        const glm::vec2 centre(static_cast<float>(ROUND_SIDE) * 0.5f);
        // Drawn at about 100 canvas units, so the band is as thick as the rectangular one's.
        return PaintRing(ROUND_SIDE, 1.25f,
                         [&](glm::vec2 p) { return glm::length(p - centre) - radius; });
    });
    return Sprite::Whole(texture);
}

}  // namespace

void BuildFocusRing(World& world, UIController& ui) {
    GameObject& holder = world.CreateObject("Focus");
    holder.AddComponent<Canvas>().SetSortOrder(FOCUS_CANVAS_ORDER);
    FocusNavigator& focus = holder.AddComponent<FocusNavigator>();
    focus.RingSprite = RectRing();
    focus.RoundRingSprite = RoundRing();
    focus.RingColor = UiStyle::TEXT;
    focus.PlayScreen = ui.InGame.InGameUIRoot;
}

}  // namespace hr
