/*
 * Paints facades, roofs, the sky and a burst ring in code, and builds a few simple meshes. A
 * texture function joins the picture's name and colours into a cache key, and its maker fills a
 * new texture by calling a pixel function for every pixel or working the colour out in place. The
 * pixel functions depend on their arguments alone, so whatever changes a picture must also be in
 * its key, or two different pictures would share one texture. Row 0 is the bottom of a facade or
 * sky.
 */
#include "game/content/art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/core/content_cache.h"

namespace hr {
namespace {
// Mixes all four channels, alpha too. Converting to bytes cuts the fraction off, so the 0.5 makes
// it round: 100 towards 200 at 0.257 is 125.7, which becomes 126. The clamp on t keeps the result
// between a and b, at most 255.5 before the cut, so it fits a byte.
glm::u8vec4 Mix(glm::u8vec4 a, glm::u8vec4 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return glm::u8vec4(glm::vec4(a) + (glm::vec4(b) - glm::vec4(a)) * t + 0.5f);
}
// Factors above 1 brighten. Channels are clamped one by one before the conversion, because a float
// beyond 255 has no defined byte value: 200 at 1.6 would be 320 and becomes 255. Alpha passes
// through unchanged.
glm::u8vec4 Shade(glm::u8vec4 c, float f) {
    const glm::vec3 rgb = glm::clamp(glm::vec3(c) * f, glm::vec3(0.0f), glm::vec3(255.0f));
    return glm::u8vec4(glm::u8vec3(rgb + 0.5f), c.a);
}

// One texture per picture and colours, painted when first shown and kept across reloads; two
// asks for the same colours (a skin that matches the scene's look) share it.
template <typename Make>
TexturePtr Cached(const char* picture, std::initializer_list<glm::u8vec4> colours, Make make) {
    std::string key = picture;
    for (glm::u8vec4 c : colours) {
        // Exactly a space, eight hex digits and the closing zero. The fixed width keeps
        // neighbouring colours in the key from running together.
        char hex[10];
        std::snprintf(hex, sizeof(hex), " %02x%02x%02x%02x", c.r, c.g, c.b, c.a);
        key += hex;
    }
    return ContentCache::Shared<Texture2D>(key, make);
}
}  // namespace

// The style's other members (windows, window, pattern) keep their defaults.
glm::u8vec4 Art::FacadePixel(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass, int x, int y) {
    return FacadePixel(FacadeStyle{wall, trim, glass}, x, y);
}

namespace {

constexpr glm::u8vec4 WHITE_PIXEL{255, 255, 255, 255};
constexpr glm::u8vec4 BLACK_PIXEL{0, 0, 0, 255};

// A small fixed hash of a pixel, for speckles that look the same wherever they are painted.
float Hash(int x, int y, int seed) {
    // Unsigned, so the products wrap instead of overflowing (the same bits either way).
    auto h = static_cast<std::uint32_t>(x) * 374761393u +
             static_cast<std::uint32_t>(y) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2147483647u;
    // The result is taken from the low 16 bits, so the shifts fold the high bits down into them.
    // Dividing by 65535 gives 0 to 1, both ends included.
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// The wall's own texture at pixel (x, y); `bx` is the pixel's place in its bay (0..1).
glm::u8vec4 WallPixel(const FacadeStyle& s, int x, int y, float bx) {
    const glm::u8vec4 wall = s.wall;
    const glm::u8vec4 trim = s.trim;
    switch (s.pattern) {
        case StoreyPattern::Courses:
            return y % 16 == 0 ? Mix(wall, trim, 0.18f) : wall;
        case StoreyPattern::Brick: {
            // Bricks 24 x 10 with every other row shifted by half a brick.
            const int row = y / 10;
            // Row 0 has its joints at x = 0, 24, 48; row 1 adds 12 first, so its joints fall at x
            // = 12, 36, 60.
            const int col = (x + (row % 2) * 12) % 24;
            if (y % 10 == 0 || col == 0) {
                return Mix(wall, WHITE_PIXEL, 0.45f);
            }
            return Shade(wall, 0.92f + 0.12f * Hash(x / 24 + row * 7, row, 3));
        }
        case StoreyPattern::Panels: {
            // Pilasters between bays, a seam halfway up each panel.
            if (bx < 0.07f || bx > 0.93f) {
                return Mix(wall, trim, 0.45f);
            }
            return y == Art::FACADE_HEIGHT / 2 || (x % 2 == 0 && std::abs(bx - 0.5f) > 0.46f)
                       ? Shade(wall, 0.82f)
                       : wall;
        }
        case StoreyPattern::Plain:
            // Darkest at the bottom (0.9) and nearly the full wall colour at the top.
            return Shade(wall, 0.9f + 0.1f * static_cast<float>(y) / Art::FACADE_HEIGHT);
        case StoreyPattern::Stripes: {
            const float fy = (static_cast<float>(y) + 0.5f) / Art::FACADE_HEIGHT;
            if ((fy > 0.17f && fy < 0.25f) || (fy > 0.85f && fy < 0.91f)) {
                return Mix(trim, wall, 0.2f);
            }
            return wall;
        }
        case StoreyPattern::Blocks: {
            // Ashlar: blocks 36 x 21, staggered.
            const int row = y / 21;
            const int col = (x + (row % 2) * 18) % 36;
            if (y % 21 == 0 || col == 0) {
                return Shade(wall, 0.72f);
            }
            // The block number uses the same shift as the joint, so the tone changes exactly
            // there: in row 1, x = 17 is block 0 and x = 18 starts block 1.
            return Shade(wall, 0.94f + 0.1f * Hash((x + (row % 2) * 18) / 36, row, 5));
        }
        case StoreyPattern::Boards: {
            const int board = x / 9;
            if (x % 9 == 0) {
                return Shade(wall, 0.7f);
            }
            // Only the board number goes into the hash, so a board keeps one tone, 0.9 to 1.04,
            // over its whole height.
            return Shade(wall, 0.9f + 0.14f * Hash(board, 0, 11));
        }
    }
    // Each case returns, so only a pattern value without a case ends here, as bare wall.
    return wall;
}

// Glass with a soft diagonal reflection; (gx, gy) run 0..1 across the pane.
glm::u8vec4 Glass(const FacadeStyle& s, float gx, float gy) {
    // Full shine lies on the line gx + gy = 1 and fades to nothing about 0.45 to either side. The
    // pane's centre (0.5, 0.5) is mixed half with white, the corner (0, 0) only 15%. Squaring the
    // shine softens its edge.
    const float shine = std::clamp(1.0f - std::abs((gx - 0.2f) + (gy - 0.8f)) * 2.2f, 0.0f, 1.0f);
    return Mix(s.glass, WHITE_PIXEL, 0.15f + 0.35f * shine * shine);
}

// The window at bay place (fx, fy), or nothing (alpha 0) where the wall shows. `cell` is the
// bay's width in pixels, so round shapes stay round.
glm::u8vec4 WindowPixel(const FacadeStyle& s, float fx, float fy, float cell) {
    // FacadePixel takes alpha 0 to mean that there is no window here, so a visible part of a
    // window needs a colour with some alpha.
    constexpr glm::u8vec4 NONE{0, 0, 0, 0};
    const glm::u8vec4 frame = Mix(s.trim, WHITE_PIXEL, 0.35f);
    const float h = static_cast<float>(Art::FACADE_HEIGHT);
    auto box = [](float v, float lo, float hi) { return v > lo && v < hi; };
    switch (s.window) {
        case WindowShape::Square:
            if (box(fx, 0.2f, 0.8f) && box(fy, 0.3f, 0.82f)) {
                if (fx < 0.24f || fx > 0.76f || fy < 0.34f || fy > 0.78f ||
                    std::abs(fx - 0.5f) < 0.015f) {
                    return frame;
                }
                // Stretches the area inside the frame to 0..1: fx from 0.24 to 0.76 is 0.52 wide.
                // The middle bar is left out of this, so one reflection runs across both halves.
                return Glass(s, (fx - 0.24f) / 0.52f, (fy - 0.34f) / 0.44f);
            }
            if (box(fx, 0.16f, 0.84f) && fy > 0.24f && fy <= 0.3f) {
                return Mix(s.trim, s.wall, 0.3f);  // the sill
            }
            return NONE;
        case WindowShape::Arched: {
            // A rectangle crowned by a half circle, in pixels.
            const float px = (fx - 0.5f) * cell;
            const float py = fy * h;
            const float half = 0.22f * cell;
            const float spring = 0.62f * h;  // where the arch starts
            const float bottom = 0.28f * h;
            const float rim = 3.0f;
            // Above the spring line this is the distance from the arch's centre, below it the
            // distance from the middle axis. Both equal |px| on the line itself, so one test
            // against half cuts the whole outline without a step.
            const float d =
                py > spring ? std::sqrt(px * px + (py - spring) * (py - spring)) : std::abs(px);
            if (py > bottom && d < half) {
                if (d > half - rim || py < bottom + rim) {
                    return frame;
                }
                return Glass(s, (px + half) / (2.0f * half),
                             (py - bottom) / (spring + half - bottom));
            }
            // The sill reaches 4 pixels past the opening on each side and 6 pixels below it.
            if (std::abs(px) < half + 4.0f && py > bottom - 6.0f && py <= bottom) {
                return Mix(s.trim, s.wall, 0.3f);
            }
            return NONE;
        }
        case WindowShape::Round: {
            const float px = (fx - 0.5f) * cell;
            const float py = (fy - 0.55f) * h;
            // The smaller of the two limits keeps the circle inside a narrow bay as well as a low
            // storey.
            const float r = std::min(0.3f * cell, 0.3f * h);
            const float d = std::sqrt(px * px + py * py);
            if (d < r) {
                return d > r - 4.0f ? frame
                                    : Glass(s, px / (2.0f * r) + 0.5f, py / (2.0f * r) + 0.5f);
            }
            return d < r + 2.0f ? Shade(s.trim, 0.8f) : NONE;
        }
        case WindowShape::Tall:
            if (box(fx, 0.34f, 0.66f) && box(fy, 0.2f, 0.9f)) {
                if (fx < 0.38f || fx > 0.62f || fy < 0.23f || fy > 0.87f ||
                    std::abs(fy - 0.7f) < 0.012f) {
                    return frame;
                }
                return Glass(s, (fx - 0.38f) / 0.24f, (fy - 0.23f) / 0.64f);
            }
            return NONE;
        case WindowShape::Band:
            // Only the height is tested, so the glass runs through the whole bay. The 2.5% posts
            // at its ends join the neighbours' into posts of 5%.
            if (box(fy, 0.36f, 0.8f)) {
                if (fy < 0.39f || fy > 0.77f || fx < 0.025f || fx > 0.975f) {
                    return Shade(s.trim, 0.85f);
                }
                return Glass(s, fx, (fy - 0.39f) / 0.38f);
            }
            return NONE;
        case WindowShape::Panes:
            if (box(fx, 0.18f, 0.82f) && box(fy, 0.28f, 0.84f)) {
                // The bars cross at 0.5 and 0.56, the middle of the glazed area (0.33 to 0.79 in
                // height), which gives four equal panes.
                if (fx < 0.23f || fx > 0.77f || fy < 0.33f || fy > 0.79f ||
                    std::abs(fx - 0.5f) < 0.025f || std::abs(fy - 0.56f) < 0.02f) {
                    return frame;
                }
                return Glass(s, (fx - 0.23f) / 0.54f, (fy - 0.33f) / 0.46f);
            }
            if (box(fx, 0.12f, 0.88f) && box(fy, 0.84f, 0.9f)) {
                return Shade(s.trim, 0.9f);  // the lintel
            }
            return NONE;
        case WindowShape::Twin:
            // The two openings span 0.17 to 0.43 and 0.57 to 0.83. They never overlap, so the
            // order of the loop does not matter, and wall shows between them.
            for (const float c : {0.3f, 0.7f}) {
                if (box(fx, c - 0.13f, c + 0.13f) && box(fy, 0.38f, 0.76f)) {
                    if (std::abs(fx - c) > 0.1f || fy < 0.42f || fy > 0.72f) {
                        return frame;
                    }
                    return Glass(s, (fx - c + 0.1f) / 0.2f, (fy - 0.42f) / 0.3f);
                }
            }
            return NONE;
    }
    return NONE;
}

}  // namespace

glm::u8vec4 Art::FacadePixel(const FacadeStyle& style, int x, int y) {
    constexpr int W = FACADE_WIDTH;
    constexpr int H = FACADE_HEIGHT;
    // A count of zero or less is treated as one window, which also keeps the division below from
    // dividing by zero.
    const int windows = std::max(1, style.windows);
    const float cell = static_cast<float>(W) / static_cast<float>(windows);
    // Measured at the pixel's centre. With a cell of 64, x = 70 lies in the second bay at 6.5 /
    // 64, about 0.10.
    const float fx = std::fmod(static_cast<float>(x) + 0.5f, cell) / cell;  // 0..1 in a bay
    const float fy = (static_cast<float>(y) + 0.5f) / H;
    // Ledge along the floor line and a thin cornice at the top.
    if (fy < 0.12f) {
        return fy < 0.03f ? Mix(style.trim, BLACK_PIXEL, 0.25f) : style.trim;
    }
    if (fy > 0.94f) {
        return Mix(style.trim, style.wall, 0.35f);
    }
    const glm::u8vec4 w = WindowPixel(style, fx, fy, cell);
    return w.a != 0 ? w : WallPixel(style, x, y, fx);
}

TexturePtr Art::Facade(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass) {
    return Facade(FacadeStyle{wall, trim, glass});
}

TexturePtr Art::Facade(const FacadeStyle& style) {
    // Packs the style's numbers into a fourth "colour" for the key; without it, styles with equal
    // colours but other windows or patterns would share a picture. Only the low byte of each is
    // kept, so window counts are told apart only within 0 to 255.
    const glm::u8vec4 layout(static_cast<std::uint8_t>(style.windows),
                             static_cast<std::uint8_t>(style.window),
                             static_cast<std::uint8_t>(style.pattern), 0);
    // Capturing by value copies the style itself, although the parameter is a reference, so the
    // painter does not depend on the caller's object.
    return Cached("facade", {style.wall, style.trim, style.glass, layout}, [=] {
        auto tex = std::make_shared<Texture2D>(
            FACADE_WIDTH, FACADE_HEIGHT, TextureFormat::Rgba8,
            [=](Texture2D& t) {
                for (int y = 0; y < FACADE_HEIGHT; ++y) {
                    for (int x = 0; x < FACADE_WIDTH; ++x) {
                        t.SetPixel(x, y, FacadePixel(style, x, y));
                    }
                }
            },
            style.wall);
        // The bays divide the width evenly, so a repeated picture goes on with a whole bay at its
        // side edges.
        tex->SetWrap(WrapMode::Repeat);
        tex->Apply();
        return tex;
    });
}

glm::u8vec4 Art::RoofPixel(glm::u8vec4 top, glm::u8vec4 edge, RoofPattern pattern, int x, int y) {
    constexpr int N = ROOF_SIZE;
    // Distance to the nearest border, 0 on the outermost pixels, so the parapet below is five
    // pixels wide.
    const int d = std::min(std::min(x, N - 1 - x), std::min(y, N - 1 - y));
    if (d < 5) {
        return edge;  // the parapet
    }
    switch (pattern) {
        case RoofPattern::Checker:
            return (x / 16 + y / 16) % 2 == 0 ? Mix(top, edge, 0.08f) : top;
        case RoofPattern::Planks:
            // Each row of planks is shifted by 37 pixels against the one before, so the ends do
            // not line up: tones change at x = 40, 80 in row 0 and at x = 3, 43 in row 1.
            return y % 12 == 0
                       ? Shade(top, 0.75f)
                       : Shade(top, 0.95f + 0.08f * Hash(y / 12, (x + 37 * (y / 12)) / 40, 2));
        case RoofPattern::Tiles:
            return x % 10 == 0 || y % 10 == 0 ? Shade(top, 0.78f) : top;
        case RoofPattern::Gravel:
            return Shade(top, 0.86f + 0.24f * Hash(x, y, 9));
        case RoofPattern::Solar: {
            // Panels 26 x 18 with a light frame, between walkways.
            const int px = (x - 8) % 28;
            const int py = (y - 8) % 20;
            if (x >= 8 && y >= 8 && x < N - 8 && y < N - 8 && px < 26 && py < 18) {
                const bool grid = px % 6 == 0 || py % 6 == 0;
                return grid ? glm::u8vec4(150, 170, 190, 255) : glm::u8vec4(40, 60, 96, 255);
            }
            return top;
        }
        case RoofPattern::Rings:
            // Square rings 8 pixels wide, counted from the border. The parapet covers the first 5
            // pixels, so only 3 of the outermost dark ring show.
            return (d / 8) % 2 == 0 ? Shade(top, 0.88f) : top;
    }
    return top;
}

TexturePtr Art::Roof(glm::u8vec4 top, glm::u8vec4 edge) {
    return Roof(top, edge, RoofPattern::Checker);
}

TexturePtr Art::Roof(glm::u8vec4 top, glm::u8vec4 edge, RoofPattern pattern) {
    constexpr int N = ROOF_SIZE;
    // The checker keeps the key it always had, so the scene's own roof is shared with skin 0.
    const std::string name = pattern == RoofPattern::Checker
                                 ? "roof"
                                 : "roof " + std::to_string(static_cast<int>(pattern));
    // Cached copies the name into its key at once, so the pointer need not outlast this call.
    return Cached(name.c_str(), {top, edge}, [=] {
        auto tex = std::make_shared<Texture2D>(
            N, N, TextureFormat::Rgba8,
            [=](Texture2D& t) {
                for (int y = 0; y < N; ++y) {
                    for (int x = 0; x < N; ++x) {
                        t.SetPixel(x, y, RoofPixel(top, edge, pattern, x, y));
                    }
                }
            },
            top);
        tex->SetWrap(WrapMode::Clamp);
        tex->Apply();
        return tex;
    });
}

glm::u8vec4 Art::RoofTint(glm::u8vec4 trim) {
    return Shade(trim, 1.6f);
}

glm::u8vec4 Art::RoofEdge(glm::u8vec4 trim) {
    // Taken from the tint after clipping, so the edge stays darker than the roof even for bright
    // trims: a channel of 100 gives 160 and 128, one of 200 gives 255 and 204.
    return Shade(RoofTint(trim), 0.8f);
}

TexturePtr Art::SkinRoof(glm::u8vec4 trim) {
    return SkinRoof(trim, RoofPattern::Checker);
}

TexturePtr Art::SkinRoof(glm::u8vec4 trim, RoofPattern pattern) {
    return Roof(RoofTint(trim), RoofEdge(trim), pattern);
}

TexturePtr Art::BurstRing() {
    return Cached("burst ring", {}, [] {
        constexpr int N = 128;
        auto tex = std::make_shared<Texture2D>(
            N, N, TextureFormat::Rgba8,
            [](Texture2D& t) {
                constexpr int N = 128;
                for (int y = 0; y < N; ++y) {
                    for (int x = 0; x < N; ++x) {
                        // Maps pixel centres to -1..1 across the texture: x = 0 gives about -0.992
                        // and x = 127 about 0.992.
                        const float dx = (static_cast<float>(x) + 0.5f) / N * 2.0f - 1.0f;
                        const float dy = (static_cast<float>(y) + 0.5f) / N * 2.0f - 1.0f;
                        const float r = std::sqrt(dx * dx + dy * dy);
                        // A soft band that peaks where r equals the constant and falls to about
                        // 37% at 0.08 to either side. Since r is measured in half widths, the
                        // ring's radius in r is the same number as its diameter in texture widths.
                        const float ring =
                            std::exp(-std::pow((r - BURST_RING_DIAMETER) / 0.08f, 2.0f));
                        const float glow = std::clamp(1.0f - r, 0.0f, 1.0f) * 0.35f;
                        // Beyond r = 1 the alpha is forced to 0, so the ring's soft tail leaves
                        // nothing in the corners of the square.
                        const float a =
                            std::clamp(ring + glow, 0.0f, 1.0f) * (r < 1.0f ? 1.0f : 0.0f);
                        t.SetPixel(
                            x, y,
                            glm::u8vec4(255, 250, 220, static_cast<std::uint8_t>(a * 255.0f)));
                    }
                }
            },
            glm::u8vec4(255, 255, 255, 0));
        tex->SetWrap(WrapMode::Clamp);
        tex->Apply();
        return tex;
    });
}

TexturePtr Art::Sky(glm::u8vec4 top, glm::u8vec4 bottom) {
    return Sky(SkyStyle{top, bottom});
}

TexturePtr Art::Sky(const SkyStyle& style) {
    // Every column gets the same colour, so a few pixels of width are enough.
    constexpr int W = 4;
    constexpr int H = 256;
    return Cached("sky", {style.top, style.bottom, style.glow}, [=] {
        auto tex = std::make_shared<Texture2D>(
            W, H, TextureFormat::Rgba8,
            [=](Texture2D& t) {
                for (int y = 0; y < H; ++y) {
                    // Dividing by H - 1 makes the last row exactly 1, so the gradient reaches the
                    // full top colour.
                    const float v = static_cast<float>(y) / (H - 1);
                    glm::u8vec4 c = Mix(style.bottom, style.top, v);
                    // The glow: strongest a little over the horizon, gone by a third of the way.
                    const float g = std::exp(-std::pow((v - 0.12f) / 0.1f, 2.0f)) *
                                    static_cast<float>(style.glow.a) / 255.0f;
                    // The glow's alpha is its strength, not a transparency, so it is mixed in as
                    // an opaque colour. With alpha 0 the gradient stays as it was.
                    c = Mix(c, glm::u8vec4(style.glow.r, style.glow.g, style.glow.b, 255), g);
                    for (int x = 0; x < W; ++x) {
                        t.SetPixel(x, y, c);
                    }
                }
            },
            glm::u8vec4(255));
        tex->SetWrap(WrapMode::Clamp);
        tex->Apply();
        return tex;
    });
}

MeshPtr Art::FloorFace(BoxFace face, float height) {
    // std::to_string writes six decimals, so heights that agree that far share one mesh.
    const std::string key =
        "floor face " + std::to_string(static_cast<int>(face)) + " " + std::to_string(height);
    return ContentCache::Shared<Mesh>(key, [face, height] {
        // A box with a 1 by 1 base standing on y = 0: a height of 3 puts the centre at 1.5 and the
        // top at 3.
        const Bounds box{{0.0f, height * 0.5f, 0.0f}, {1.0f, height, 1.0f}};
        MeshPtr mesh = Mesh::Face(face, box);
        if (face == BoxFace::Right || face == BoxFace::Back) {
            // Seen from outside these run the other way; turn U round so every face reads the
            // same world direction as the cut rules do.
            std::vector<glm::vec2> uvs = mesh->Uvs();
            for (glm::vec2& uv : uvs) {
                uv.x = 1.0f - uv.x;
            }
            mesh->SetData(mesh->Positions(), mesh->Normals(), std::move(uvs), mesh->Indices());
        }
        return mesh;
    });
}

// Everyone who asks gets the mesh under this one key, so changing it in place would change it for
// all of them.
MeshPtr Art::Quad() {
    return ContentCache::Shared<Mesh>("quad", [] { return Mesh::Quad(); });
}

MeshPtr Art::Box(const Bounds& box) {
    char key[160];
    // %g keeps six significant digits, so boxes that differ only beyond those share a mesh. Six
    // such numbers fit well within the buffer.
    std::snprintf(key, sizeof(key), "box %g %g %g %g %g %g", box.center.x, box.center.y,
                  box.center.z, box.size.x, box.size.y, box.size.z);
    return ContentCache::Shared<Mesh>(key, [box] { return Mesh::Box(box); });
}

}  // namespace hr
