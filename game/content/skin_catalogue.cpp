/*
 * Turns a fixed table of looks into the shop's skins and draws their preview pictures.
 * MakeCatalogue walks LOOKS in order and derives each skin's facade, roof, preview and sky from
 * the row's colours; Skins hands the finished list to the content cache and shares it as
 * read-only. Preview does not use the facade texture: it asks FacadeLook for single facade pixels
 * and paints them onto a small slanted building. That painting is wrapped in a function given to
 * the texture, so it must carry its own copies of the colours.
 */
#include "game/content/skin_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/content_cache.h"
#include "game/content/art.h"

namespace hr {
namespace {

using Rgb = glm::u8vec4;

// Expects channels of 0 to 255: the casts would wrap a larger value round, 256 becoming 0, without
// a message. Alpha is full.
constexpr Rgb RGB(int r, int g, int b) {
    return Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
               static_cast<std::uint8_t>(b), 255);
}

// A garden green that sits well beside the props (the record's default is pure green).
constexpr glm::vec4 LAWN{0.40f, 0.74f, 0.30f, 1.0f};
constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// One row of LOOKS, filled by position. Neighbouring colours have the same type, so swapping two
// of them compiles and only shows in the picture. The lawn and border use 0 to 1, the other
// colours 0 to 255.
struct SkinLook {
    const char* name;
    int price;
    BuildingSkinType type;
    // The trim also colours the roof, both on the skin and in its preview.
    Rgb wall, trim, glass;
    // A park id; the rows use 0 to 3, the ids ParkProps fills.
    int park;
    glm::vec4 lawn, border;
    Rgb skyTop, skyBottom;
    int cloud;
};

constexpr BuildingSkinType COIN = BuildingSkinType::Coin;
constexpr BuildingSkinType RUBY = BuildingSkinType::Ruby;

// Skin 0 is the scene's own look, so a first launch shows what the scene was built with.
// Ruby skins are the showpieces: dearer, and still paid in coins.
const std::array<SkinLook, 16> LOOKS = {{
    {"CLASSIC", 0, COIN, RGB(236, 226, 208), RGB(120, 132, 150), RGB(88, 150, 205), 0, LAWN, WHITE,
     RGB(92, 160, 230), RGB(214, 236, 250), 0},
    {"RED BRICK",
     100,
     COIN,
     RGB(176, 82, 62),
     RGB(232, 220, 200),
     RGB(70, 110, 150),
     0,
     {0.30f, 0.75f, 0.25f, 1.0f},
     {0.86f, 0.84f, 0.80f, 1.0f},
     RGB(96, 164, 232),
     RGB(220, 238, 250),
     0},
    {"MINT",
     150,
     COIN,
     RGB(180, 228, 206),
     RGB(60, 130, 110),
     RGB(120, 190, 220),
     1,
     {0.45f, 0.85f, 0.45f, 1.0f},
     WHITE,
     RGB(110, 200, 220),
     RGB(225, 248, 245),
     0},
    {"SANDSTONE",
     250,
     COIN,
     RGB(226, 196, 140),
     RGB(150, 110, 70),
     RGB(90, 140, 170),
     2,
     {0.55f, 0.75f, 0.30f, 1.0f},
     {0.93f, 0.86f, 0.70f, 1.0f},
     RGB(120, 170, 220),
     RGB(240, 230, 210),
     0},
    {"BLOSSOM",
     350,
     COIN,
     RGB(250, 214, 226),
     RGB(196, 96, 132),
     RGB(140, 170, 220),
     1,
     {0.55f, 0.85f, 0.45f, 1.0f},
     {1.0f, 0.85f, 0.90f, 1.0f},
     RGB(250, 170, 200),
     RGB(255, 240, 245),
     0},
    {"OCEAN",
     450,
     COIN,
     RGB(90, 150, 200),
     RGB(230, 240, 250),
     RGB(30, 70, 120),
     3,
     {0.20f, 0.80f, 0.60f, 1.0f},
     {0.90f, 0.95f, 1.0f, 1.0f},
     RGB(40, 120, 200),
     RGB(180, 225, 250),
     0},
    {"RUBY",
     500,
     RUBY,
     RGB(170, 30, 50),
     RGB(250, 210, 120),
     RGB(255, 120, 140),
     3,
     {0.35f, 0.80f, 0.35f, 1.0f},
     {1.0f, 0.90f, 0.70f, 1.0f},
     RGB(235, 120, 130),
     RGB(255, 225, 215),
     1},
    {"FOREST",
     600,
     COIN,
     RGB(90, 120, 70),
     RGB(60, 45, 30),
     RGB(170, 210, 150),
     2,
     {0.15f, 0.55f, 0.15f, 1.0f},
     {0.55f, 0.45f, 0.30f, 1.0f},
     RGB(100, 170, 150),
     RGB(215, 240, 220),
     0},
    {"DESERT",
     750,
     COIN,
     RGB(236, 200, 150),
     RGB(190, 120, 70),
     RGB(100, 170, 200),
     2,
     {0.85f, 0.75f, 0.45f, 1.0f},
     {0.95f, 0.90f, 0.75f, 1.0f},
     RGB(250, 170, 90),
     RGB(255, 230, 180),
     1},
    {"SUNSET",
     900,
     COIN,
     RGB(250, 170, 110),
     RGB(120, 60, 90),
     RGB(255, 210, 120),
     1,
     {0.40f, 0.70f, 0.30f, 1.0f},
     {1.0f, 0.80f, 0.60f, 1.0f},
     RGB(210, 100, 130),
     RGB(255, 200, 130),
     1},
    {"MIDNIGHT",
     1000,
     COIN,
     RGB(50, 60, 90),
     RGB(20, 25, 40),
     RGB(255, 220, 120),
     3,
     {0.10f, 0.40f, 0.30f, 1.0f},
     {0.40f, 0.45f, 0.60f, 1.0f},
     RGB(20, 30, 70),
     RGB(80, 90, 150),
     2},
    {"STORM",
     1200,
     COIN,
     RGB(130, 140, 150),
     RGB(70, 75, 85),
     RGB(160, 190, 210),
     0,
     {0.30f, 0.55f, 0.30f, 1.0f},
     {0.75f, 0.78f, 0.80f, 1.0f},
     RGB(90, 100, 115),
     RGB(170, 180, 190),
     2},
    {"GARNET",
     1500,
     RUBY,
     RGB(120, 20, 50),
     RGB(240, 200, 210),
     RGB(220, 80, 120),
     1,
     {0.35f, 0.70f, 0.35f, 1.0f},
     {0.95f, 0.80f, 0.85f, 1.0f},
     RGB(150, 80, 140),
     RGB(250, 210, 225),
     1},
    {"ICE",
     1800,
     COIN,
     RGB(225, 240, 250),
     RGB(140, 180, 210),
     RGB(170, 220, 250),
     0,
     {0.85f, 0.95f, 1.0f, 1.0f},
     WHITE,
     RGB(150, 200, 240),
     RGB(240, 250, 255),
     0},
    {"GOLD",
     2000,
     COIN,
     RGB(230, 190, 70),
     RGB(150, 110, 30),
     RGB(255, 245, 200),
     3,
     {0.40f, 0.75f, 0.25f, 1.0f},
     {1.0f, 0.92f, 0.60f, 1.0f},
     RGB(110, 170, 235),
     RGB(255, 240, 200),
     0},
    {"CRIMSON CROWN",
     2500,
     RUBY,
     RGB(150, 0, 20),
     RGB(255, 215, 0),
     RGB(255, 160, 160),
     3,
     {0.30f, 0.65f, 0.25f, 1.0f},
     {1.0f, 0.85f, 0.30f, 1.0f},
     RGB(120, 30, 60),
     RGB(250, 150, 130),
     2},
}};

glm::u8vec4 Shade(glm::u8vec4 c, float f) {
    const glm::vec3 rgb = glm::clamp(glm::vec3(c) * f, glm::vec3(0.0f), glm::vec3(255.0f));
    return glm::u8vec4(glm::u8vec3(rgb + 0.5f), c.a);
}

// The facade's pixel at (u, v), as a nearest-pixel lookup into its texture would read it.
struct FacadeLook {
    glm::u8vec4 wall, trim, glass;
    // Wraps u, so 1.25 reads like 0.25 and -0.25 like 0.75, but holds v at its ends, so the facade
    // repeats sideways and not upwards.
    glm::u8vec4 Sample(float u, float v) const {
        u -= std::floor(u);
        v = std::clamp(v, 0.0f, 1.0f);
        // The min is needed at the upper end: a tiny negative u can round to exactly 1 after
        // wrapping, and that would index one pixel past the last column. The row below has the
        // same guard for v = 1.
        const int x = std::min(Art::FACADE_WIDTH - 1,
                               static_cast<int>(u * static_cast<float>(Art::FACADE_WIDTH)));
        const int y = std::min(Art::FACADE_HEIGHT - 1,
                               static_cast<int>(v * static_cast<float>(Art::FACADE_HEIGHT)));
        return Art::FacadePixel(wall, trim, glass, x, y);
    }
};

std::vector<BuildingSkin> MakeCatalogue() {
    std::vector<BuildingSkin> skins;
    skins.reserve(LOOKS.size());
    for (std::size_t i = 0; i < LOOKS.size(); ++i) {
        const SkinLook& l = LOOKS[i];
        BuildingSkin s;
        // The id is the row's place in LOOKS, so inserting or reordering rows changes the ids of
        // the skins behind them.
        s.SkinId = static_cast<int>(i);
        s.Name = l.name;
        s.Price = l.price;
        s.SkinType = l.type;
        // Painted only once worn; skin 0's is the scene's own facade.
        s.SkinTexture = Art::Facade(l.wall, l.trim, l.glass);
        s.SkinRoof = Art::SkinRoof(l.trim);
        // Takes the same three colours as the facade and a roof tint from the same trim, so the
        // shop picture matches the skin.
        s.SkinPreview = SkinCatalogue::Preview(l.wall, l.trim, l.glass, Art::RoofTint(l.trim));
        s.SkinParkId = l.park;
        s.SkinParkColor = l.lawn;
        s.SkinParkBorderColor = l.border;
        // One unit a pixel, as the scene's own sky is laid out.
        s.SkinSky = Sprite::Whole(Art::Sky(l.skyTop, l.skyBottom), 1.0f);
        s.SkinCloudId = l.cloud;
        skins.push_back(std::move(s));
    }
    return skins;
}

}  // namespace

// The function passed in captures nothing and reads only the fixed table, so a list built again
// later has the same ids, names and prices.
std::shared_ptr<const std::vector<BuildingSkin>> SkinCatalogue::Skins() {
    return ContentCache::Shared<const std::vector<BuildingSkin>>("skin catalogue", [] {
        return std::make_shared<const std::vector<BuildingSkin>>(MakeCatalogue());
    });
}

SpritePtr SkinCatalogue::Preview(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass,
                                 glm::u8vec4 roof) {
    // Three floors seen from the front right: the front face, a darker side face leaning back
    // and the roof on top, on a clear background.
    constexpr int N = 128;
    const FacadeLook f{wall, trim, glass};
    // Captures f and roof by value because the texture keeps this function, which may run after
    // Preview has returned and its parameters are gone.
    auto paint = [f, roof](Texture2D& tex) {
        constexpr int LEFT = 14;
        constexpr int WIDTH = 72;
        constexpr int FLOOR_H = 22;
        constexpr int FLOORS = 3;
        constexpr int BOTTOM = 16;
        constexpr int DEPTH_X = 34;
        constexpr int DEPTH_Y = 22;
        // 16 + 22 * 3 = 82. With the depth added the building reaches x 120 and y 104, which
        // leaves a margin inside the 128 pixels.
        constexpr int TOP = BOTTOM + FLOOR_H * FLOORS;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const float fx = static_cast<float>(x - LEFT);
                const float fy = static_cast<float>(y - BOTTOM);
                // How far back into the depth this pixel's column lies (side and roof lean by
                // it).
                const float back = static_cast<float>(x - LEFT - WIDTH);
                if (x >= LEFT && x < LEFT + WIDTH && y >= BOTTOM && y < TOP) {
                    // Restarts the facade on every floor: at y = 40, fy is 24, two rows into the
                    // second floor, so v is 2 / 22.
                    const float v = std::fmod(fy, static_cast<float>(FLOOR_H)) / FLOOR_H;
                    tex.SetPixel(x, y, f.Sample(fx / WIDTH, v));
                    continue;
                }
                // The side face. Pixels in these columns that miss it must go on to the roof test,
                // because the roof leans over the same columns: x = 103, y = 100 is above the side
                // but on the roof.
                if (back >= 0.0f && back < DEPTH_X) {
                    // The side rises 22 pixels over its 34 columns. Halfway, at back = 17, the
                    // lift is 11, so that column starts at y = 27 and ends at 92.
                    const float lift = back * DEPTH_Y / DEPTH_X;
                    const float sy = fy - lift;
                    if (sy >= 0.0f && sy < FLOOR_H * FLOORS) {
                        const float v = std::fmod(sy, static_cast<float>(FLOOR_H)) / FLOOR_H;
                        tex.SetPixel(x, y, Shade(f.Sample(back / DEPTH_X, v), 0.72f));
                        continue;
                    }
                }
                // The roof: the parallelogram above the front face's top edge.
                const float up = static_cast<float>(y - TOP);
                if (up >= 0.0f && up < DEPTH_Y) {
                    // The inverse of the side's slope, so the two faces meet: 11 rows up the shift
                    // is 17, which puts the roof's right edge over the column where the side is
                    // lifted by 11.
                    const float shift = up * DEPTH_X / DEPTH_Y;
                    if (fx >= shift && fx < shift + WIDTH) {
                        // A border two pixels wide, measured from the slanted edges, gets a darker
                        // tone so that the roof's outline shows.
                        const bool edge = fx < shift + 2.0f || fx >= shift + WIDTH - 2.0f ||
                                          up < 2.0f || up >= DEPTH_Y - 2.0f;
                        tex.SetPixel(x, y, edge ? Shade(roof, 0.8f) : roof);
                    }
                }
            }
        }
    };
    // The last argument is white with zero alpha, the background for pixels that none of the three
    // faces paints.
    auto tex = std::make_shared<Texture2D>(N, N, TextureFormat::Rgba8, std::move(paint),
                                           glm::u8vec4(255, 255, 255, 0));
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return Sprite::Whole(tex);
}

}  // namespace hr
