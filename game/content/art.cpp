#include "game/content/art.h"

#include <algorithm>
#include <cmath>

namespace hr {
namespace {
glm::u8vec4 Mix(glm::u8vec4 a, glm::u8vec4 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return glm::u8vec4(glm::vec4(a) + (glm::vec4(b) - glm::vec4(a)) * t + 0.5f);
}
}  // namespace

TexturePtr Art::Facade(glm::u8vec4 wall, glm::u8vec4 trim, glm::u8vec4 glass) {
    constexpr int W = 512;
    constexpr int H = 128;
    constexpr int WINDOWS = 7;
    auto tex = std::make_shared<Texture2D>(W, H, wall);
    const float cell = static_cast<float>(W) / WINDOWS;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            glm::u8vec4 c = wall;
            // Fine horizontal courses give the wall some texture.
            if (y % 16 == 0) {
                c = Mix(wall, trim, 0.18f);
            }
            const float fx = std::fmod(static_cast<float>(x) + 0.5f, cell) / cell;  // 0..1 in a bay
            const float fy = (static_cast<float>(y) + 0.5f) / H;
            // Ledge along the floor line and a thin cornice at the top.
            if (fy < 0.12f) {
                c = fy < 0.03f ? Mix(trim, glm::u8vec4(0, 0, 0, 255), 0.25f) : trim;
            } else if (fy > 0.94f) {
                c = Mix(trim, wall, 0.35f);
            } else if (fx > 0.2f && fx < 0.8f && fy > 0.3f && fy < 0.82f) {
                // A window: frame, glass with a soft reflection, a sill below.
                const bool frame = fx < 0.24f || fx > 0.76f || fy < 0.34f || fy > 0.78f ||
                                   std::abs(fx - 0.5f) < 0.015f;
                if (frame) {
                    c = Mix(trim, glm::u8vec4(255, 255, 255, 255), 0.35f);
                } else {
                    const float shine =
                        std::clamp(1.0f - std::abs((fx - 0.3f) + (fy - 0.75f)) * 3.0f, 0.0f, 1.0f);
                    c = Mix(glass, glm::u8vec4(255, 255, 255, 255), 0.15f + 0.35f * shine * shine);
                }
            } else if (fx > 0.16f && fx < 0.84f && fy > 0.24f && fy <= 0.3f) {
                c = Mix(trim, wall, 0.3f);
            }
            tex->SetPixel(x, y, c);
        }
    }
    tex->SetWrap(WrapMode::Repeat);
    tex->Apply();
    return tex;
}

TexturePtr Art::Roof(glm::u8vec4 top, glm::u8vec4 edge) {
    constexpr int N = 128;
    auto tex = std::make_shared<Texture2D>(N, N, top);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int d = std::min(std::min(x, N - 1 - x), std::min(y, N - 1 - y));
            glm::u8vec4 c = top;
            if (d < 5) {
                c = edge;
            } else if ((x / 16 + y / 16) % 2 == 0) {
                c = Mix(top, edge, 0.08f);
            }
            tex->SetPixel(x, y, c);
        }
    }
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return tex;
}

TexturePtr Art::BurstRing() {
    constexpr int N = 128;
    auto tex = std::make_shared<Texture2D>(N, N, glm::u8vec4(255, 255, 255, 0));
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / N * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / N * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float ring = std::exp(-std::pow((r - 0.78f) / 0.08f, 2.0f));
            const float glow = std::clamp(1.0f - r, 0.0f, 1.0f) * 0.35f;
            const float a = std::clamp(ring + glow, 0.0f, 1.0f) * (r < 1.0f ? 1.0f : 0.0f);
            tex->SetPixel(x, y, glm::u8vec4(255, 250, 220, static_cast<std::uint8_t>(a * 255.0f)));
        }
    }
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return tex;
}

TexturePtr Art::Sky(glm::u8vec4 top, glm::u8vec4 bottom) {
    constexpr int W = 4;
    constexpr int H = 256;
    auto tex = std::make_shared<Texture2D>(W, H);
    for (int y = 0; y < H; ++y) {
        const glm::u8vec4 c = Mix(bottom, top, static_cast<float>(y) / (H - 1));
        for (int x = 0; x < W; ++x) {
            tex->SetPixel(x, y, c);
        }
    }
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return tex;
}

MeshPtr Art::FloorFace(BoxFace face, float height) {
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
}

}  // namespace hr
