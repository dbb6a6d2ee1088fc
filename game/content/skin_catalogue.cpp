/*
 * Turns a compact table of looks into the list of building skins, with their textures, skies and
 * shop previews. MakeCatalogue walks LOOKS in order, uses the row index as the skin id and asks
 * Art for the facade, roof and sky. Preview draws a small picture of a tower from the same facade
 * and roof pattern, reading pixels through SampleFacade and darkening one side with Shade. Skins
 * gives callers the finished list through ContentCache as shared, read-only data.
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

// Opaque colour from channels of 0 to 255. The casts keep just the low eight bits, so 256 would
// become 0, not 255.
constexpr Rgb RGB(int r, int g, int b) {
    return Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
               static_cast<std::uint8_t>(b), 255);
}

// A garden green that sits well beside the props (the record's default is pure green).
constexpr glm::vec4 LAWN{0.40f, 0.74f, 0.30f, 1.0f};
// Also the border colour of several skins, where the rim of the lawn panel is plain white.
constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// One row of the catalogue, filled by position. Wall, trim and glass share a type, as do the sky
// colours, so swapping two of them compiles and shows up as a wrong colour only. The window,
// storey and roof patterns are separate enums, so mixing those up does not compile.
struct SkinLook {
    const char* name;
    int price;
    BuildingSkinType type;
    Rgb wall, trim, glass;
    int windows;
    WindowShape window;
    StoreyPattern storey;
    RoofPattern roof;
    // Id of a park set, which has to lie in 0 to 7 to match the park table.
    int park;
    // These two are floats from 0 to 1, unlike the byte colours around them, because they go into
    // the skin record unchanged.
    glm::vec4 lawn, border;
    Rgb skyTop, skyBottom, skyGlow;
    int cloud;
    // What the sky is tinted toward as the tower climbs (white would leave it as it is).
    Rgb skyDeep;
};

constexpr BuildingSkinType COIN = BuildingSkinType::Coin;
constexpr BuildingSkinType RUBY = BuildingSkinType::Ruby;
// Zero strength in the alpha channel stands for a sky without glow.
constexpr Rgb NO_GLOW{0, 0, 0, 0};

// Here alpha carries the strength of the glow, not opacity, from 0 to 255. It is a separate
// function from RGB, which fixes alpha at 255.
constexpr Rgb GLOW(int r, int g, int b, int strength) {
    return Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
               static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(strength));
}

using enum WindowShape;
using enum StoreyPattern;
using enum RoofPattern;

// Skin 0 is the scene's own look, so a first launch shows what the scene was built with. Ids
// never move: a player's owned skins are stored by id. Ruby skins are the showpieces, still
// paid in coins; the later skins cost more, so the whole catalogue is a long goal.
// clang-format off
const std::array<SkinLook, 24> LOOKS = {{
    {"CLASSIC", 0, COIN, RGB(236, 226, 208), RGB(120, 132, 150), RGB(88, 150, 205),
     7, Square, Courses, Checker, 0, LAWN, WHITE,
     RGB(92, 160, 230), RGB(214, 236, 250), NO_GLOW, 0, RGB(120, 140, 235)},
    {"RED BRICK", 100, COIN, RGB(176, 82, 62), RGB(232, 220, 200), RGB(70, 110, 150),
     6, Panes, Brick, Tiles, 2, {0.30f, 0.75f, 0.25f, 1.0f}, {0.86f, 0.84f, 0.80f, 1.0f},
     RGB(70, 130, 200), RGB(250, 222, 196), GLOW(255, 196, 150, 150), 0, RGB(110, 120, 220)},
    {"MINT", 150, COIN, RGB(180, 228, 206), RGB(60, 130, 110), RGB(120, 190, 220),
     6, Round, Plain, Rings, 1, {0.45f, 0.85f, 0.45f, 1.0f}, WHITE,
     RGB(110, 200, 220), RGB(225, 248, 245), NO_GLOW, 6, RGB(90, 170, 200)},
    {"SANDSTONE", 250, COIN, RGB(226, 196, 140), RGB(150, 110, 70), RGB(90, 140, 170),
     5, Arched, Blocks, Gravel, 4, {0.55f, 0.75f, 0.30f, 1.0f}, {0.93f, 0.86f, 0.70f, 1.0f},
     RGB(120, 170, 220), RGB(240, 230, 210), GLOW(255, 220, 160, 120), 0, RGB(150, 130, 210)},
    {"BLOSSOM", 350, COIN, RGB(250, 214, 226), RGB(196, 96, 132), RGB(140, 170, 220),
     7, Twin, Stripes, Checker, 1, {0.55f, 0.85f, 0.45f, 1.0f}, {1.0f, 0.85f, 0.90f, 1.0f},
     RGB(250, 170, 200), RGB(255, 240, 245), NO_GLOW, 1, RGB(190, 120, 210)},
    {"OCEAN", 450, COIN, RGB(90, 150, 200), RGB(230, 240, 250), RGB(30, 70, 120),
     8, Band, Panels, Solar, 5, {0.20f, 0.80f, 0.60f, 1.0f}, {0.90f, 0.95f, 1.0f, 1.0f},
     RGB(40, 120, 200), RGB(180, 225, 250), NO_GLOW, 0, RGB(70, 90, 190)},
    {"RUBY", 500, RUBY, RGB(170, 30, 50), RGB(250, 210, 120), RGB(255, 120, 140),
     6, Arched, Stripes, Tiles, 3, {0.35f, 0.80f, 0.35f, 1.0f}, {1.0f, 0.90f, 0.70f, 1.0f},
     RGB(235, 120, 130), RGB(255, 225, 215), GLOW(255, 240, 200, 140), 1, RGB(170, 80, 150)},
    {"FOREST", 600, COIN, RGB(90, 120, 70), RGB(60, 45, 30), RGB(170, 210, 150),
     5, Tall, Boards, Planks, 3, {0.15f, 0.55f, 0.15f, 1.0f}, {0.55f, 0.45f, 0.30f, 1.0f},
     RGB(100, 170, 150), RGB(215, 240, 220), NO_GLOW, 7, RGB(80, 130, 150)},
    {"DESERT", 750, COIN, RGB(214, 150, 100), RGB(250, 236, 200), RGB(60, 120, 150),
     5, Square, Blocks, Gravel, 4, {0.85f, 0.75f, 0.45f, 1.0f}, {0.95f, 0.90f, 0.75f, 1.0f},
     RGB(250, 170, 90), RGB(255, 230, 180), NO_GLOW, 1, RGB(200, 110, 130)},
    {"SUNSET", 900, COIN, RGB(250, 170, 110), RGB(120, 60, 90), RGB(255, 210, 120),
     7, Band, Stripes, Rings, 5, {0.40f, 0.70f, 0.30f, 1.0f}, {1.0f, 0.80f, 0.60f, 1.0f},
     RGB(210, 100, 130), RGB(255, 200, 130), GLOW(255, 170, 80, 200), 1, RGB(120, 70, 150)},
    {"MIDNIGHT", 1000, COIN, RGB(50, 60, 90), RGB(20, 25, 40), RGB(255, 220, 120),
     8, Tall, Panels, Solar, 2, {0.10f, 0.40f, 0.30f, 1.0f}, {0.40f, 0.45f, 0.60f, 1.0f},
     RGB(20, 30, 70), RGB(80, 90, 150), NO_GLOW, 4, RGB(120, 110, 170)},
    {"STORM", 1200, COIN, RGB(130, 140, 150), RGB(70, 75, 85), RGB(160, 190, 210),
     9, Square, Plain, Tiles, 0, {0.30f, 0.55f, 0.30f, 1.0f}, {0.75f, 0.78f, 0.80f, 1.0f},
     RGB(90, 100, 115), RGB(170, 180, 190), NO_GLOW, 2, RGB(110, 110, 150)},
    {"GARNET", 1500, RUBY, RGB(120, 20, 50), RGB(240, 200, 210), RGB(220, 80, 120),
     6, Round, Blocks, Rings, 7, {0.35f, 0.70f, 0.35f, 1.0f}, {0.95f, 0.80f, 0.85f, 1.0f},
     RGB(150, 80, 140), RGB(250, 210, 225), NO_GLOW, 1, RGB(110, 70, 150)},
    {"ICE", 1800, COIN, RGB(225, 240, 250), RGB(140, 180, 210), RGB(170, 220, 250),
     6, Band, Plain, Checker, 6, {0.85f, 0.95f, 1.0f, 1.0f}, WHITE,
     RGB(150, 200, 240), RGB(240, 250, 255), NO_GLOW, 0, RGB(110, 150, 240)},
    {"GOLD", 2000, COIN, RGB(230, 190, 70), RGB(150, 110, 30), RGB(255, 245, 200),
     7, Panes, Panels, Tiles, 2, {0.40f, 0.75f, 0.25f, 1.0f}, {1.0f, 0.92f, 0.60f, 1.0f},
     RGB(40, 150, 170), RGB(255, 230, 160), GLOW(255, 215, 120, 170), 3, RGB(130, 120, 220)},
    {"CRIMSON CROWN", 2500, RUBY, RGB(150, 0, 20), RGB(255, 215, 0), RGB(255, 160, 160),
     6, Arched, Panels, Checker, 7, {0.30f, 0.65f, 0.25f, 1.0f}, {1.0f, 0.85f, 0.30f, 1.0f},
     RGB(120, 30, 60), RGB(250, 150, 130), GLOW(255, 200, 90, 160), 2, RGB(110, 60, 120)},
    {"LAGOON", 3000, COIN, RGB(120, 200, 196), RGB(250, 250, 240), RGB(40, 110, 140),
     5, Round, Stripes, Planks, 5, {0.50f, 0.82f, 0.40f, 1.0f}, {0.96f, 0.90f, 0.72f, 1.0f},
     RGB(30, 170, 210), RGB(200, 245, 240), NO_GLOW, 6, RGB(60, 120, 200)},
    {"CANYON", 3500, COIN, RGB(200, 110, 70), RGB(120, 60, 40), RGB(250, 200, 120),
     4, Tall, Blocks, Gravel, 4, {0.70f, 0.62f, 0.32f, 1.0f}, {0.90f, 0.70f, 0.50f, 1.0f},
     RGB(240, 140, 80), RGB(250, 215, 170), GLOW(255, 240, 190, 150), 3, RGB(150, 80, 120)},
    {"ALPINE", 4200, COIN, RGB(130, 86, 60), RGB(240, 238, 232), RGB(170, 210, 240),
     5, Twin, Boards, Planks, 6, {0.92f, 0.96f, 1.0f, 1.0f}, {0.70f, 0.60f, 0.50f, 1.0f},
     RGB(30, 80, 170), RGB(250, 250, 255), NO_GLOW, 7, RGB(80, 110, 210)},
    {"NEON", 5000, COIN, RGB(34, 30, 54), RGB(255, 60, 200), RGB(60, 240, 255),
     8, Square, Panels, Solar, 2, {0.20f, 0.90f, 0.70f, 1.0f}, {1.0f, 0.40f, 0.85f, 1.0f},
     RGB(60, 20, 90), RGB(200, 60, 140), GLOW(255, 110, 210, 190), 5, RGB(110, 70, 150)},
    {"ZEN", 6000, COIN, RGB(226, 216, 190), RGB(60, 50, 45), RGB(214, 190, 140),
     6, Panes, Boards, Rings, 7, {0.45f, 0.62f, 0.35f, 1.0f}, {0.85f, 0.82f, 0.74f, 1.0f},
     RGB(170, 196, 186), RGB(246, 240, 224), NO_GLOW, 7, RGB(130, 150, 170)},
    {"AURORA", 7000, COIN, RGB(40, 70, 90), RGB(120, 240, 200), RGB(180, 255, 230),
     7, Tall, Plain, Solar, 6, {0.30f, 0.80f, 0.70f, 1.0f}, {0.70f, 1.0f, 0.90f, 1.0f},
     RGB(10, 30, 60), RGB(40, 160, 140), GLOW(120, 255, 180, 180), 4, RGB(130, 110, 200)},
    {"CANDY", 8500, COIN, RGB(200, 180, 250), RGB(80, 190, 170), RGB(250, 140, 190),
     5, Round, Courses, Rings, 1, {0.60f, 0.95f, 0.60f, 1.0f}, {1.0f, 0.75f, 0.90f, 1.0f},
     RGB(200, 160, 250), RGB(255, 230, 245), NO_GLOW, 5, RGB(170, 120, 230)},
    {"JADE PALACE", 10000, COIN, RGB(60, 150, 110), RGB(230, 190, 90), RGB(20, 60, 50),
     6, Arched, Brick, Tiles, 7, {0.35f, 0.70f, 0.40f, 1.0f}, {1.0f, 0.90f, 0.60f, 1.0f},
     RGB(80, 150, 130), RGB(240, 230, 190), GLOW(255, 220, 140, 150), 3, RGB(90, 110, 150)},
}};
// clang-format on

glm::u8vec4 Shade(glm::u8vec4 c, float f) {
    // Adding 0.5 before the cast rounds to the nearest value: 101 * 0.72 = 72.72 becomes 73, where
    // a bare cast would give 72. The clamp comes first, so a bright result stops at 255 and does
    // not wrap. Alpha is passed on unchanged.
    const glm::vec3 rgb = glm::clamp(glm::vec3(c) * f, glm::vec3(0.0f), glm::vec3(255.0f));
    return glm::u8vec4(glm::u8vec3(rgb + 0.5f), c.a);
}

// The facade's pixel at (u, v), as a nearest-pixel lookup into its texture would read it.
glm::u8vec4 SampleFacade(const FacadeStyle& f, float u, float v) {
    // u wraps round, so -0.25 reads as 0.75 and 1.0 as 0. v is clamped instead, so a height past
    // the end stays on the last row and does not jump to the other end.
    u -= std::floor(u);
    v = std::clamp(v, 0.0f, 1.0f);
    // The min guards the upper end: a coordinate of exactly 1.0 would give an index equal to the
    // size, one past the last pixel. The same holds for y, where the clamp above lets 1.0 through.
    const int x = std::min(Art::FACADE_WIDTH - 1,
                           static_cast<int>(u * static_cast<float>(Art::FACADE_WIDTH)));
    const int y = std::min(Art::FACADE_HEIGHT - 1,
                           static_cast<int>(v * static_cast<float>(Art::FACADE_HEIGHT)));
    return Art::FacadePixel(f, x, y);
}

// Alpha is scaled along with the colour, so an opaque byte colour ends with alpha 1.
glm::vec4 ToColor(Rgb c) {
    return glm::vec4(c) / 255.0f;
}

// Makes one record per row, in row order. The facade style is built once and used for both the
// worn texture and the preview, so the two agree.
std::vector<BuildingSkin> MakeCatalogue() {
    std::vector<BuildingSkin> skins;
    skins.reserve(LOOKS.size());
    for (std::size_t i = 0; i < LOOKS.size(); ++i) {
        const SkinLook& l = LOOKS[i];
        // Filled by position, so the order here has to follow FacadeStyle's own fields.
        const FacadeStyle facade{l.wall, l.trim, l.glass, l.windows, l.window, l.storey};
        BuildingSkin s;
        s.SkinId = static_cast<int>(i);
        s.Name = l.name;
        s.Price = l.price;
        s.SkinType = l.type;
        // Painted only once worn; skin 0's is the scene's own facade.
        s.SkinTexture = Art::Facade(facade);
        // The roof takes its colour from the trim, not the wall; the preview does the same through
        // RoofTint and RoofEdge.
        s.SkinRoof = Art::SkinRoof(l.trim, l.roof);
        s.SkinPreview = SkinCatalogue::Preview(facade, l.roof);
        s.SkinParkId = l.park;
        s.SkinParkColor = l.lawn;
        s.SkinParkBorderColor = l.border;
        // One unit a pixel, as the scene's own sky is laid out.
        s.SkinSky = Sprite::Whole(Art::Sky(SkyStyle{l.skyTop, l.skyBottom, l.skyGlow}), 1.0f);
        s.SkinSkyDeep = ToColor(l.skyDeep);
        s.SkinCloudId = l.cloud;
        skins.push_back(std::move(s));
    }
    return skins;
}

}  // namespace

// The lambda captures nothing and builds the list from the constant table alone, so its result
// does not depend on who asks first. The vector is const, so one holder cannot change the skins
// under another.
std::shared_ptr<const std::vector<BuildingSkin>> SkinCatalogue::Skins() {
    return ContentCache::Shared<const std::vector<BuildingSkin>>("skin catalogue", [] {
        return std::make_shared<const std::vector<BuildingSkin>>(MakeCatalogue());
    });
}

// Draws the picture by testing each pixel against the front, then the side, then the roof. The
// shapes cover x 14 to 119 and y 16 to 103, with y going up, so they stay inside the 128 by 128
// image. When changing the sizes below, keep LEFT + WIDTH + DEPTH_X and TOP + DEPTH_Y within N.
SpritePtr SkinCatalogue::Preview(const FacadeStyle& facade, RoofPattern roof) {
    // Three floors seen from the front right: the front face, a darker side face leaning back
    // and the roof on top, on a clear background.
    constexpr int N = 128;
    const glm::u8vec4 roofTop = Art::RoofTint(facade.trim);
    const glm::u8vec4 roofEdge = Art::RoofEdge(facade.trim);
    // Everything is captured by value because the painter is moved into the texture. It must not
    // refer to Preview's arguments or locals, which are gone once the function returns.
    auto paint = [facade, roof, roofTop, roofEdge](Texture2D& tex) {
        constexpr int LEFT = 14;
        constexpr int WIDTH = 72;
        constexpr int FLOOR_H = 22;
        constexpr int FLOORS = 3;
        constexpr int BOTTOM = 16;
        constexpr int DEPTH_X = 34;
        constexpr int DEPTH_Y = 22;
        constexpr int TOP = BOTTOM + FLOOR_H * FLOORS;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const float fx = static_cast<float>(x - LEFT);
                const float fy = static_cast<float>(y - BOTTOM);
                // How far back into the depth this pixel's column lies (side and roof lean by
                // it).
                const float back = static_cast<float>(x - LEFT - WIDTH);
                if (x >= LEFT && x < LEFT + WIDTH && y >= BOTTOM && y < TOP) {
                    // Repeats the facade on each floor: 30 pixels above the base, fmod leaves 8 of
                    // 22, so v is about 0.36 on the second floor. Across, the 72 pixels span the
                    // facade's full width once.
                    const float v = std::fmod(fy, static_cast<float>(FLOOR_H)) / FLOOR_H;
                    tex.SetPixel(x, y, SampleFacade(facade, fx / WIDTH, v));
                    continue;
                }
                if (back >= 0.0f && back < DEPTH_X) {
                    // The side face rises as it goes back: at x = 103, back is 17 and the lift 17
                    // * 22 / 34 = 11, so that column starts at y 27. The multiplication comes
                    // first and in float; DEPTH_Y / DEPTH_X alone would be an integer division
                    // giving 0.
                    const float lift = back * DEPTH_Y / DEPTH_X;
                    const float sy = fy - lift;
                    // Checking sy for negative values first matters, since fmod keeps the sign and
                    // v would go below 0. A pixel that fails falls through to the roof test,
                    // because the roof leans over these columns too.
                    if (sy >= 0.0f && sy < FLOOR_H * FLOORS) {
                        const float v = std::fmod(sy, static_cast<float>(FLOOR_H)) / FLOOR_H;
                        tex.SetPixel(x, y, Shade(SampleFacade(facade, back / DEPTH_X, v), 0.72f));
                        continue;
                    }
                }
                // The roof: the parallelogram above the front face's top edge, in the roof's
                // own pattern.
                const float up = static_cast<float>(y - TOP);
                if (up >= 0.0f && up < DEPTH_Y) {
                    // Each row up moves the roof's left edge right by 34 / 22, about 1.5 pixels.
                    // At y = 95, up is 13 and the shift about 20, so the row starts near x = 34.
                    const float shift = up * DEPTH_X / DEPTH_Y;
                    if (fx >= shift && fx < shift + WIDTH) {
                        const int rx =
                            std::min(Art::ROOF_SIZE - 1,
                                     static_cast<int>((fx - shift) / WIDTH * Art::ROOF_SIZE));
                        const int ry = std::min(Art::ROOF_SIZE - 1,
                                                static_cast<int>(up / DEPTH_Y * Art::ROOF_SIZE));
                        // Subtracting the shift undoes the lean, so the pattern is read from a
                        // square grid and slants with the roof. Pixels that match none of the
                        // three shapes are not written.
                        tex.SetPixel(x, y, Art::RoofPixel(roofTop, roofEdge, roof, rx, ry));
                    }
                }
            }
        }
    };
    // The background is transparent white, not transparent black, so filtering along the outline
    // does not pull in dark pixels.
    auto tex = std::make_shared<Texture2D>(N, N, TextureFormat::Rgba8, std::move(paint),
                                           glm::u8vec4(255, 255, 255, 0));
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return Sprite::Whole(tex);
}

}  // namespace hr
