#include "game/content/cloud_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace hr {
namespace {

// One round puff of a cloud, in units of the texture's width (x across, y up from the bottom).
struct Lobe {
    float x, y, r;
};

struct Tint {
    glm::vec3 top;     // sunlit crown
    glm::vec3 bottom;  // shaded belly
    float alpha;
};

// Each size has its own outline, lopsided on purpose so a mirrored style reads differently.
constexpr std::array<Lobe, 4> SMALL_LOBES = {{
    {0.30f, 0.19f, 0.20f},
    {0.52f, 0.26f, 0.24f},
    {0.72f, 0.20f, 0.17f},
    {0.45f, 0.15f, 0.18f},
}};
constexpr std::array<Lobe, 6> MEDIUM_LOBES = {{
    {0.20f, 0.18f, 0.14f},
    {0.36f, 0.26f, 0.19f},
    {0.56f, 0.30f, 0.22f},
    {0.74f, 0.23f, 0.16f},
    {0.86f, 0.17f, 0.10f},
    {0.50f, 0.15f, 0.18f},
}};
constexpr std::array<Lobe, 8> BIG_LOBES = {{
    {0.13f, 0.14f, 0.09f},
    {0.24f, 0.19f, 0.14f},
    {0.40f, 0.25f, 0.18f},
    {0.58f, 0.29f, 0.20f},
    {0.74f, 0.23f, 0.15f},
    {0.86f, 0.17f, 0.10f},
    {0.34f, 0.13f, 0.15f},
    {0.64f, 0.13f, 0.16f},
}};

// The bottom of every cloud is cut flat here, as clouds float on a level.
constexpr float BASE_Y = 0.10f;
// Clear space above the highest puff, so no crown touches the picture's edge.
constexpr float TOP_MARGIN = 0.03f;

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A style's outline: the puffs as drawn, or pressed flat into a long low bank.
enum class Shape { Puffy, Flat };

std::vector<Lobe> Shaped(std::span<const Lobe> lobes, Shape shape) {
    std::vector<Lobe> out(lobes.begin(), lobes.end());
    if (shape == Shape::Flat) {
        for (Lobe& l : out) {
            l.y = BASE_Y + (l.y - BASE_Y) * 0.55f;
            l.r *= 0.62f;
        }
    }
    return out;
}

SpritePtr DrawCloud(int width, std::span<const Lobe> shapeLobes, const Tint& tint, Shape shape) {
    // The painter keeps its own copy: it runs when the cloud is first shown.
    std::vector<Lobe> lobes = Shaped(shapeLobes, shape);
    float top = 0.0f;
    for (const Lobe& l : lobes) {
        top = std::max(top, l.y + l.r);
    }
    const float w = static_cast<float>(width);
    const int height = static_cast<int>(std::ceil((top + TOP_MARGIN) * w));
    // Painted when first shown: a style no skin wears is never drawn.
    auto paint = [width, height, lobes = std::move(lobes), tint, top, w](Texture2D& tex) {
        std::vector<std::uint8_t>& pixels = tex.MutablePixels();
        const float feather = 2.0f / w;  // two pixels of soft edge
        const float base = BASE_Y;
        for (int py = 0; py < height; ++py) {
            // Work in x units so the puffs stay round whatever the texture's shape.
            const float y = (static_cast<float>(py) + 0.5f) / w;
            if (y < base - feather) {
                continue;  // under the flat bottom
            }
            const float height01 = std::clamp((y - base) / (top - base), 0.0f, 1.0f);
            for (int px = 0; px < width; ++px) {
                const float x = (static_cast<float>(px) + 0.5f) / w;
                float dist = 1e9f;
                float crown = 0.0f;
                for (const Lobe& l : lobes) {
                    const float dx = x - l.x;
                    const float dy = y - l.y;
                    const float d = std::sqrt(dx * dx + dy * dy) - l.r;
                    dist = std::min(dist, d);
                    // Lit from above: how high within its puff this pixel sits.
                    if (d < 0.0f) {
                        crown = std::max(crown, std::clamp(dy / l.r * 0.5f + 0.5f, 0.0f, 1.0f));
                    }
                }
                dist = std::max(dist, base - y);
                const float edge = 1.0f - SmoothStep(-feather * 4.0f, feather, dist);
                if (edge <= 0.0f) {
                    continue;
                }
                const float light = std::clamp(0.55f * height01 + 0.45f * crown, 0.0f, 1.0f);
                const glm::vec3 rgb = tint.bottom + (tint.top - tint.bottom) * light;
                // Thinner at the rim, as a cloud's edge is.
                const float alpha =
                    tint.alpha * edge * (0.75f + 0.25f * SmoothStep(0.0f, 0.05f, -dist));
                const std::size_t i = (static_cast<std::size_t>(py) * width + px) * 4;
                pixels[i] = ToByte(rgb.r);
                pixels[i + 1] = ToByte(rgb.g);
                pixels[i + 2] = ToByte(rgb.b);
                pixels[i + 3] = ToByte(alpha);
            }
        }
    };
    auto tex = std::make_shared<Texture2D>(width, height, TextureFormat::Rgba8, std::move(paint),
                                           glm::u8vec4(0));
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return Sprite::Whole(tex, CloudArt::PIXELS_PER_UNIT);
}

CloudData MakeStyle(int id, const Tint& tint, bool flip, Shape shape = Shape::Puffy) {
    CloudData c;
    c.CloudId = id;
    c.SmallCloudSprite = DrawCloud(96, SMALL_LOBES, tint, shape);
    c.MedCloudSprite = DrawCloud(144, MEDIUM_LOBES, tint, shape);
    c.BigCloudSprite = DrawCloud(192, BIG_LOBES, tint, shape);
    c.FlipCloud = flip;
    return c;
}

}  // namespace

std::vector<CloudData> CloudArt::Styles() {
    const Tint day{{1.0f, 1.0f, 1.0f}, {0.80f, 0.86f, 0.93f}, 0.92f};
    const Tint dusk{{1.0f, 0.93f, 0.86f}, {0.90f, 0.62f, 0.64f}, 0.90f};
    const Tint storm{{0.74f, 0.76f, 0.80f}, {0.44f, 0.47f, 0.53f}, 0.95f};
    const Tint golden{{1.0f, 0.95f, 0.72f}, {0.96f, 0.70f, 0.36f}, 0.92f};
    const Tint night{{0.56f, 0.62f, 0.80f}, {0.20f, 0.24f, 0.40f}, 0.84f};
    const Tint candy{{1.0f, 0.88f, 0.97f}, {0.80f, 0.62f, 0.94f}, 0.90f};
    const Tint mint{{0.90f, 1.0f, 0.96f}, {0.58f, 0.84f, 0.80f}, 0.88f};
    const Tint haze{{1.0f, 1.0f, 1.0f}, {0.88f, 0.90f, 0.94f}, 0.8f};
    return {MakeStyle(0, day, false),
            MakeStyle(1, dusk, true),
            MakeStyle(2, storm, false),
            MakeStyle(3, golden, true, Shape::Flat),
            MakeStyle(4, night, false, Shape::Flat),
            MakeStyle(5, candy, true),
            MakeStyle(6, mint, false),
            MakeStyle(7, haze, true, Shape::Flat)};
}

}  // namespace hr
