/*
 * Paints textures pixel by pixel from formulas and builds simple meshes, with equal requests
 * sharing one object through ContentCache. A texture request forms a key from picture name and
 * colours, and its maker gives Texture2D a callback that does the painting later. The key is what
 * tells entries apart, so whatever changes a result has to be part of it. Row 0 is the bottom of
 * the facade and the sky.
 */
#include "game/content/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/core/content_cache.h"

namespace hr {
namespace {
glm::u8vec4 Mix(glm::u8vec4 a, glm::u8vec4 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Adding 0.5 turns truncation into rounding: 0 and 255 at t = 0.25 give 63.75, stored as 64.
    return glm::u8vec4(glm::vec4(a) + (glm::vec4(b) - glm::vec4(a)) * t + 0.5f);
}
glm::u8vec4 Shade(glm::u8vec4 c, float f) {
    const glm::vec3 rgb = glm::clamp(glm::vec3(c) * f, glm::vec3(0.0f), glm::vec3(255.0f));
    // The clamp comes before the rounding, so 255.5 still truncates to 255; alpha is not scaled.
    return glm::u8vec4(glm::u8vec3(rgb + 0.5f), c.a);
}

// One texture per picture and colours, painted when first shown and kept across reloads; two
// asks for the same colours (a skin that matches the scene's look) share it.
template <typename Make>
TexturePtr Cached(const char* picture, std::initializer_list<glm::u8vec4> colours, Make make) {
    std::string key = picture;
    for (glm::u8vec4 c : colours) {
        // A space, eight hex digits and the terminator fill the ten bytes exactly.
        char hex[10];
        std::snprintf(hex, sizeof(hex), " %02x%02x%02x%02x", c.r, c.g, c.b, c.a);
        key += hex;
    }
    return ContentCache::Shared<Texture2D>(key, make);
}
}  // namespace

glm::u8vec4 Art::FacadePixel(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass, int x, int y) {
    constexpr int W = FACADE_WIDTH;
    constexpr int H = FACADE_HEIGHT;
    constexpr int WINDOWS = 7;
    // About 73.14 pixels, so bay edges fall between pixels; a whole number of bays is what lets
    // the right edge meet the left when repeated.
    const float cell = static_cast<float>(W) / WINDOWS;
    glm::u8vec4 c = wall;
    // Fine horizontal courses give the wall some texture.
    if (y % 16 == 0) {
        c = Mix(wall, trim, 0.18f);
    }
    const float fx = std::fmod(static_cast<float>(x) + 0.5f, cell) / cell;  // 0..1 in a bay
    const float fy = (static_cast<float>(y) + 0.5f) / H;
    // Ledge along the floor line and a thin cornice at the top.
    if (fy < 0.12f) {
        // These bands are tested before the windows and win over them: rows 0 to 14 are ledge, the
        // lowest four darkened, and rows 120 to 127 cornice.
        c = fy < 0.03f ? Mix(trim, glm::u8vec4(0, 0, 0, 255), 0.25f) : trim;
    } else if (fy > 0.94f) {
        c = Mix(trim, wall, 0.35f);
    } else if (fx > 0.2f && fx < 0.8f && fy > 0.3f && fy < 0.82f) {
        // A window: frame, glass with a soft reflection, a sill below.
        const bool frame =
            fx < 0.24f || fx > 0.76f || fy < 0.34f || fy > 0.78f || std::abs(fx - 0.5f) < 0.015f;
        if (frame) {
            c = Mix(trim, glm::u8vec4(255, 255, 255, 255), 0.35f);
        } else {
            // Brightest along the diagonal fx + fy = 1.05 and gone a third away from it. The glass
            // is thus mixed with 15% white at least and 50% at the peak.
            const float shine =
                std::clamp(1.0f - std::abs((fx - 0.3f) + (fy - 0.75f)) * 3.0f, 0.0f, 1.0f);
            c = Mix(glass, glm::u8vec4(255, 255, 255, 255), 0.15f + 0.35f * shine * shine);
        }
    } else if (fx > 0.16f && fx < 0.84f && fy > 0.24f && fy <= 0.3f) {
        // Wider than the window on both sides and ending at 0.3, just where the window starts, so
        // no wall shows between.
        c = Mix(trim, wall, 0.3f);
    }
    return c;
}

TexturePtr Art::Facade(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass) {
    // Colours are captured by value because painting may happen after this call has returned.
    return Cached("facade", {wall, trim, glass}, [=] {
        auto tex = std::make_shared<Texture2D>(
            FACADE_WIDTH, FACADE_HEIGHT, TextureFormat::Rgba8,
            [=](Texture2D& t) {
                for (int y = 0; y < FACADE_HEIGHT; ++y) {
                    for (int x = 0; x < FACADE_WIDTH; ++x) {
                        t.SetPixel(x, y, FacadePixel(wall, trim, glass, x, y));
                    }
                }
            },
            wall);
        tex->SetWrap(WrapMode::Repeat);
        tex->Apply();
        return tex;
    });
}

TexturePtr Art::Roof(glm::u8vec4 top, glm::u8vec4 edge) {
    constexpr int N = 128;
    return Cached("roof", {top, edge}, [=] {
        auto tex = std::make_shared<Texture2D>(
            N, N, TextureFormat::Rgba8,
            [=](Texture2D& t) {
                for (int y = 0; y < N; ++y) {
                    for (int x = 0; x < N; ++x) {
                        // Distance in pixels to the nearest side: (3, 60) gives 3 and falls in the
                        // five-pixel rim.
                        const int d = std::min(std::min(x, N - 1 - x), std::min(y, N - 1 - y));
                        glm::u8vec4 c = top;
                        if (d < 5) {
                            c = edge;
                        } else if ((x / 16 + y / 16) % 2 == 0) {
                            c = Mix(top, edge, 0.08f);
                        }
                        t.SetPixel(x, y, c);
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

TexturePtr Art::SkinRoof(glm::u8vec4 trim) {
    const glm::u8vec4 top = RoofTint(trim);
    // The rim is taken from the already clamped top: a trim channel of 200 gives 255, then 204.
    return Roof(top, Shade(top, 0.8f));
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
                        const float dx = (static_cast<float>(x) + 0.5f) / N * 2.0f - 1.0f;
                        const float dy = (static_cast<float>(y) + 0.5f) / N * 2.0f - 1.0f;
                        const float r = std::sqrt(dx * dx + dy * dy);
                        // r is measured in half-widths, so a ring whose diameter is 0.78 of the
                        // picture peaks at r = 0.78; 0.08 to either side it has dropped to about
                        // 37%.
                        const float ring =
                            std::exp(-std::pow((r - BURST_RING_DIAMETER) / 0.08f, 2.0f));
                        const float glow = std::clamp(1.0f - r, 0.0f, 1.0f) * 0.35f;
                        // The corners lie beyond r = 1 and are cleared; the ring is down to about
                        // 0.0005 there, so the cut leaves no visible edge.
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
    constexpr int W = 4;
    constexpr int H = 256;
    return Cached("sky", {top, bottom}, [=] {
        auto tex = std::make_shared<Texture2D>(
            W, H, TextureFormat::Rgba8,
            [=](Texture2D& t) {
                for (int y = 0; y < H; ++y) {
                    // Dividing by H - 1 makes row 0 exactly the bottom colour and row 255 exactly
                    // the top.
                    const glm::u8vec4 c = Mix(bottom, top, static_cast<float>(y) / (H - 1));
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
    const std::string key =
        "floor face " + std::to_string(static_cast<int>(face)) + " " + std::to_string(height);
    return ContentCache::Shared<Mesh>(key, [face, height] {
        const Bounds box{{0.0f, height * 0.5f, 0.0f}, {1.0f, height, 1.0f}};
        MeshPtr mesh = Mesh::Face(face, box);
        if (face == BoxFace::Right || face == BoxFace::Back) {
            // Seen from outside these run the other way; turn U round so every face reads the
            // same world direction as the cut rules do.
            std::vector<glm::vec2> uvs = mesh->Uvs();
            for (glm::vec2& uv : uvs) {
                uv.x = 1.0f - uv.x;
            }
            // Done before the mesh is handed to the cache, so every sharer gets the turned U; 0.25
            // becomes 0.75 and V stays.
            mesh->SetData(mesh->Positions(), mesh->Normals(), std::move(uvs), mesh->Indices());
        }
        return mesh;
    });
}

MeshPtr Art::Quad() {
    return ContentCache::Shared<Mesh>("quad", [] { return Mesh::Quad(); });
}

MeshPtr Art::Box(const Bounds& box) {
    char key[160];
    // A float takes at most 12 characters with %g, so six of them and the label fit in 160.
    std::snprintf(key, sizeof(key), "box %g %g %g %g %g %g", box.center.x, box.center.y,
                  box.center.z, box.size.x, box.size.y, box.size.z);
    return ContentCache::Shared<Mesh>(key, [box] { return Mesh::Box(box); });
}

}  // namespace hr
