#include "game/content/desktop.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "game/content/art.h"

namespace hr {
namespace {

using Pt = glm::vec2;

// The icon's drawing area is the unit square, y up. The tile leaves the margin the desktop's
// icon themes keep around a square icon.
constexpr float MARGIN = 0.04f;
constexpr float CORNER = 0.2f;

// An isometric view from the front, above: x runs to the right and away, z to the left and
// away, y up. Floors are the game's 3.5 x 3.5 x 0.8, scaled to `unit` of the tile.
constexpr float COS30 = 0.8660254f;
constexpr float FLOOR_SIDE = 3.5f;
constexpr float FLOOR_HEIGHT = 0.8f;

glm::vec4 Colour(glm::u8vec4 c) {
    return glm::vec4(c) / 255.0f;
}

glm::vec4 Shade(glm::vec4 c, float light) {
    return {glm::vec3(c) * light, c.a};
}

bool InTile(Pt p) {
    const Pt lo{MARGIN};
    const Pt hi{1.0f - MARGIN};
    if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) {
        return false;
    }
    const Pt c = glm::clamp(p, lo + CORNER, hi - CORNER);
    return glm::dot(p - c, p - c) <= CORNER * CORNER;
}

// A cloud of the game's kind: a flat base with round puffs.
bool InCloud(Pt p, Pt at, float size) {
    const Pt q = (p - at) / size;
    if (q.y < 0.0f) {
        return false;
    }
    const auto puff = [&](Pt c, float r) { return glm::dot(q - c, q - c) <= r * r; };
    return puff({0.0f, 0.0f}, 0.32f) || puff({0.38f, 0.12f}, 0.42f) || puff({0.8f, 0.0f}, 0.3f) ||
           (q.x > 0.0f && q.x < 0.8f && q.y < 0.2f);
}

// A parallelogram of the picture: origin + a * da + b * db for a and b in [0, 1].
struct Face {
    enum class Kind { Roof, LitWall, ShadedWall };
    Kind kind = Kind::Roof;
    Pt origin{0.0f};
    glm::mat2 toAb{1.0f};  // from the picture to (a, b)

    Face(Kind k, Pt o, Pt da, Pt db) : kind(k), origin(o), toAb(glm::inverse(glm::mat2(da, db))) {}
    // (a, b) of p, or nothing when p lies outside.
    std::optional<Pt> Find(Pt p) const {
        const Pt ab = toAb * (p - origin);
        if (ab.x < 0.0f || ab.x > 1.0f || ab.y < 0.0f || ab.y > 1.0f) {
            return std::nullopt;
        }
        return ab;
    }
};

class IconScene {
public:
    explicit IconScene(int size) {
        // Small icons get fewer, larger floors: their windows would only be a blur.
        const bool small = size < 48;
        const int floors = small ? 4 : 7;
        unit_ = small ? 0.105f : 0.082f;
        base_ = small ? -0.04f : -0.02f;
        facadeDetail_ = size >= 32;
        clouds_ = size >= 32;
        // From the top down, so the first face that covers a point is the one seen there. The
        // top floor slides in from the left, a little off the tower, as a floor does before
        // the tap.
        for (int i = floors - 1; i >= 0; --i) {
            const bool sliding = i == floors - 1;
            const glm::vec3 corner{-FLOOR_SIDE * 0.5f + (sliding ? -0.6f : 0.5f),
                                   static_cast<float>(i) * FLOOR_HEIGHT, -FLOOR_SIDE * 0.5f};
            const Pt o = Project(corner);
            const Pt alongX = Project(corner + glm::vec3(FLOOR_SIDE, 0, 0)) - o;
            const Pt alongZ = Project(corner + glm::vec3(0, 0, FLOOR_SIDE)) - o;
            const Pt up = Project(corner + glm::vec3(0, FLOOR_HEIGHT, 0)) - o;
            // The roof, then the two sides towards the viewer: the right one (z = corner.z) in
            // the light, the left one (x = corner.x) in shade.
            faces_.emplace_back(Face::Kind::Roof, o + up, alongX, alongZ);
            faces_.emplace_back(Face::Kind::LitWall, o, alongX, up);
            faces_.emplace_back(Face::Kind::ShadedWall, o, alongZ, up);
        }
    }

    glm::vec4 At(Pt p) const {
        if (!InTile(p)) {
            return glm::vec4(0.0f);
        }
        for (const Face& face : faces_) {
            if (const std::optional<Pt> ab = face.Find(p)) {
                switch (face.kind) {
                    case Face::Kind::Roof:
                        return Roof(*ab);
                    case Face::Kind::LitWall:
                        return Facade(*ab, 0.97f);
                    case Face::Kind::ShadedWall:
                        return Facade({1.0f - ab->x, ab->y}, 0.74f);
                }
            }
        }
        const float t = (p.y - MARGIN) / (1.0f - 2.0f * MARGIN);
        // The game's sky, kept bluer low down so the pale tower stands out on it.
        const glm::vec4 low =
            glm::mix(Colour(ClassicLook::SKY_TOP), Colour(ClassicLook::SKY_BOTTOM), 0.55f);
        const glm::vec4 c = glm::mix(low, Colour(ClassicLook::SKY_TOP), t);
        if (clouds_ && (InCloud(p, {0.14f, 0.66f}, 0.2f) || InCloud(p, {0.64f, 0.82f}, 0.13f))) {
            return glm::mix(c, glm::vec4(1.0f), 0.9f);
        }
        return c;
    }

private:
    // The picture's point of a point of the stack.
    Pt Project(glm::vec3 s) const {
        return {0.5f + (s.x - s.z) * COS30 * unit_,
                base_ + s.y * unit_ + (s.x + s.z) * 0.5f * unit_};
    }

    glm::vec4 Facade(Pt uv, float light) const {
        glm::u8vec4 c = ClassicLook::WALL;
        if (facadeDetail_) {
            const int x =
                std::clamp(static_cast<int>(uv.x * Art::FACADE_WIDTH), 0, Art::FACADE_WIDTH - 1);
            const int y =
                std::clamp(static_cast<int>(uv.y * Art::FACADE_HEIGHT), 0, Art::FACADE_HEIGHT - 1);
            c = Art::FacadePixel(ClassicLook::WALL, ClassicLook::TRIM, ClassicLook::GLASS, x, y);
        } else if (uv.y < 0.14f) {
            c = ClassicLook::TRIM;  // the ledge alone marks the floors
        }
        return Shade(Colour(c), light);
    }

    static glm::vec4 Roof(Pt ab) {
        const float edge = std::min(std::min(ab.x, 1.0f - ab.x), std::min(ab.y, 1.0f - ab.y));
        // The roof the scene's floors wear: the trim's tint with a darker rim.
        const glm::vec4 roof = Colour(Art::RoofTint(ClassicLook::TRIM));
        return edge < 0.05f ? Shade(roof, 0.8f) : roof;
    }

    std::vector<Face> faces_;
    float base_ = 0.0f;
    float unit_ = 0.07f;
    bool facadeDetail_ = true;
    bool clouds_ = true;
};

}  // namespace

// The average of n x n samples over pixel (x, y), colour weighted by coverage, then coverage.
glm::vec4 Samples(const IconScene& scene, int size, int x, int y, int n) {
    glm::vec4 sum(0.0f);
    for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
            const Pt p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / n) / size,
                       (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / n) / size};
            const glm::vec4 c = scene.At(p);
            sum += glm::vec4(glm::vec3(c) * c.a, c.a);
        }
    }
    return sum / static_cast<float>(n * n);
}

TexturePtr Desktop::Icon(int size) {
    size = std::max(size, 1);
    const IconScene scene(size);
    // Where four samples agree (open sky, the middle of a wall) they are the pixel; edges and
    // windows get many, the more where pixels are few, so the small icons keep clean edges.
    const int samples = size <= 64 ? 8 : 4;
    constexpr float AGREE = 0.5f / 255.0f;
    auto icon = Texture2D::Make(size, size, glm::u8vec4(0));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum = Samples(scene, size, x, y, 2);
            const glm::vec4 centre = scene.At({(x + 0.5f) / size, (y + 0.5f) / size});
            const glm::vec4 seen(glm::vec3(centre) * centre.a, centre.a);
            if (glm::any(glm::greaterThan(glm::abs(sum - seen), glm::vec4(AGREE)))) {
                sum = Samples(scene, size, x, y, samples);
            }
            const glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            icon->SetPixel(
                x, y, glm::u8vec4(glm::clamp(glm::vec4(rgb, sum.a), 0.0f, 1.0f) * 255.0f + 0.5f));
        }
    }
    icon->Apply();
    return icon;
}

}  // namespace hr
