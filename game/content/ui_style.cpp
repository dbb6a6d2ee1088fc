/*
 * Paints the interface's icon atlas in code and builds the styled widgets that show it. The In...
 * tests say whether a point lies in a shape, Painter turns them into smooth pixels, PaintAll fills
 * the cells, and Cell cuts sprites from the texture Atlas keeps. The factories build on one
 * another: Node and Fill place an object, Box and Text dress it, and cards, banners and buttons
 * grow from those. A press travels from Button through ButtonAction's subscription to its Clicks
 * list, so Bind needs the Button to be there first. LayoutKeeper ties subscriptions and clean-up
 * calls to its owner's life.
 */
#include "game/content/ui_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_column.h"
#include "game/ui/screen_panel.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

// ---------------------------------------------------------------- pictures

// Every picture of the interface lives in one atlas of 128-pixel cells, so a screen draws
// from one texture. Shapes are described in the unit square of their cell (y up) and
// painted with 4 x 4 samples a pixel for smooth edges.
constexpr int CELL = 128;
// Cells are numbered row by row: number n lies in column n % COLUMNS of row n / COLUMNS, so Gear,
// number 17, starts at pixel (256, 384).
constexpr int COLUMNS = 5;
// Five by four makes 20 cells for 18 pictures. More than 20 would need another row, or Paint would
// write past the end of the pixel buffer.
constexpr int ROWS = 4;
constexpr int PAD = 3;  // transparent margin of each cell, against filtering bleed

// The value is the cell number for both PaintAll and Cell, so a picture put in the middle moves
// the later ones in painting and lookup alike.
enum class Pic {
    Rounded,
    Circle,
    Ring,
    Coin,
    Ruby,
    SoundOn,
    SoundOff,
    Lock,
    Pause,
    Play,
    Home,
    Restart,
    Trophy,
    Star,
    Shop,
    Share,
    Close,
    Gear,
    Count
};

// The rounded rectangle's corner, in pixels of its cell.
constexpr float ROUNDED_CORNER = 48.0f;

using Rgba = glm::u8vec4;
using Pt = glm::vec2;

// Compares squared lengths, which spares a square root; the edge itself counts as inside.
bool InCircle(Pt p, Pt c, float r) {
    return glm::dot(p - c, p - c) <= r * r;
}

bool InRing(Pt p, Pt c, float r0, float r1) {
    const float d = glm::dot(p - c, p - c);
    return d >= r0 * r0 && d <= r1 * r1;
}

bool InRect(Pt p, Pt lo, Pt hi) {
    return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
}

// The corner radius must not exceed half of either side, or the limits of the clamp below would
// cross.
bool InRoundRect(Pt p, Pt lo, Pt hi, float r) {
    if (!InRect(p, lo, hi)) {
        return false;
    }
    // The nearest point of the rectangle shrunk by r. Along the straight sides p is within r of
    // it; near a corner it is the corner circle's centre. For the coin's bar, (0.455, 0.325) gives
    // (0.49, 0.36), about 0.049 away against a radius of 0.04, so it is cut off.
    const Pt c = glm::clamp(p, lo + r, hi - r);
    return InCircle(p, c, r);
}

// Even-odd test, so simple concave outlines (the star) work too.
bool InPolygon(Pt p, std::initializer_list<Pt> pts) {
    bool inside = false;
    const Pt* v = pts.begin();
    const std::size_t n = pts.size();
    // j trails i by one and starts at the last point, which closes the outline. With no points the
    // loop does not run and the answer is false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        // Counts the edges that a ray towards +x crosses. An edge counts only if its ends lie on
        // different sides of p.y, so level edges drop out before the division and a vertex at that
        // very height is not counted twice. For Play's triangle and (0.5, 0.5), only the edge met
        // at x = 0.84 lies to the right: one crossing, inside.
        if (((v[i].y > p.y) != (v[j].y > p.y)) &&
            (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)) {
            inside = !inside;
        }
    }
    return inside;
}

// The ends must differ, since the squared length of ab is the divisor.
bool InCapsule(Pt p, Pt a, Pt b, float r) {
    const Pt ab = b - a;
    // Where p falls along the segment, held to 0..1 so that beyond the ends the distance is taken
    // from the end point, which rounds the caps.
    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return InCircle(p, a + ab * t, r);
}

// Part of a ring between two angles (degrees, counter-clockwise from +x).
bool InArc(Pt p, Pt c, float r0, float r1, float fromDeg, float toDeg) {
    if (!InRing(p, c, r0, r1)) {
        return false;
    }
    // The angle comes out between -180 and 180 degrees.
    float a = std::atan2(p.y - c.y, p.x - c.x) * 57.29578f;
    // Turns are only ever added, so `toDeg` may pass 360 but a range should not begin below -180.
    // For Restart's 80 to 400, an angle of 30 becomes 390 and is in, while 60 becomes 420 and is
    // out.
    while (a < fromDeg) {
        a += 360.0f;
    }
    return a <= toDeg;
}

// Holds a reference to the pixels, which must outlive it and be four bytes a pixel. Paints go on
// in call order, later over earlier, and none can erase: a hole has to be left out by the `inside`
// test itself.
class Painter {
public:
    explicit Painter(std::vector<std::uint8_t>& pixels, int width)
        : pixels_(pixels), width_(width) {}

    // Paints `color` where `inside` holds, over what is there, inside one cell.
    template <typename F>
    void Paint(int cell, Rgba color, F&& inside) {
        // The cell's first pixel in the atlas. Rows are filled from y = 0 while shapes have y up,
        // so the lowest buffer row of a cell is the bottom of its picture.
        const int cx = (cell % COLUMNS) * CELL;
        const int cy = (cell / COLUMNS) * CELL;
        constexpr int S = 4;
        for (int y = 0; y < CELL; ++y) {
            for (int x = 0; x < CELL; ++x) {
                // Inside or outside at all four corners: the pixel is taken as whole (the
                // shapes have no features thinner than a pixel); otherwise it is sampled.
                const int corners = (inside(Pt{x, y} / float(CELL)) ? 1 : 0) +
                                    (inside(Pt{x + 1, y} / float(CELL)) ? 1 : 0) +
                                    (inside(Pt{x, y + 1} / float(CELL)) ? 1 : 0) +
                                    (inside(Pt{x + 1, y + 1} / float(CELL)) ? 1 : 0);
                float coverage = corners == 4 ? 1.0f : 0.0f;
                if (corners != 0 && corners != 4) {
                    int hits = 0;
                    for (int sy = 0; sy < S; ++sy) {
                        for (int sx = 0; sx < S; ++sx) {
                            // Samples sit at the middles of a 4 x 4 grid, at 0.125, 0.375, 0.625
                            // and 0.875 of the pixel, so none falls on its border.
                            const Pt p{(x + (sx + 0.5f) / S) / CELL, (y + (sy + 0.5f) / S) / CELL};
                            hits += inside(p) ? 1 : 0;
                        }
                    }
                    // With 5 of the 16 samples inside, the coverage is 0.3125.
                    coverage = static_cast<float>(hits) / (S * S);
                }
                if (coverage > 0.0f) {
                    Blend(cx + x, cy + y, color, coverage);
                }
            }
        }
    }

private:
    // Source-over blending with colours not multiplied by alpha, hence the division by the
    // resulting alpha. Opaque white at half coverage on a clear pixel gives alpha 0.5: the colour
    // stays 255 and the stored alpha is 128.
    void Blend(int x, int y, Rgba src, float coverage) {
        std::uint8_t* d = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        const float sa = coverage * src.a / 255.0f;
        const float da = d[3] / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        for (int i = 0; i < 3; ++i) {
            const float s = src[i];
            // Transparent pixels take the colour outright, so filtered edges do not darken.
            const float mixed = oa > 0.0f ? (s * sa + d[i] * da * (1.0f - sa)) / oa : s;
            d[i] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
        }
        d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
    }

    std::vector<std::uint8_t>& pixels_;
    int width_;
};

constexpr Rgba WHITE{255, 255, 255, 255};

Rgba ToRgba(glm::vec4 c) {
    // The half rounds to nearest, as the conversion to bytes cuts fractions off; the clamp keeps
    // the largest value at 255.5, which still becomes 255.
    return Rgba(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Layers from back to front: the second disc covers the darker first one except for a rim between
// 0.39 and 0.47, and the shine comes last because it is half clear and must mix with the gold
// below.
void PaintCoin(Painter& pt, int cell) {
    const Pt c{0.5f, 0.5f};
    pt.Paint(cell, Rgba{214, 140, 16, 255}, [&](Pt p) { return InCircle(p, c, 0.47f); });
    pt.Paint(cell, Rgba{255, 200, 40, 255}, [&](Pt p) { return InCircle(p, c, 0.39f); });
    pt.Paint(cell, Rgba{232, 160, 22, 255}, [&](Pt p) { return InRing(p, c, 0.27f, 0.31f); });
    // A raised bar in the middle, as minted coins have.
    pt.Paint(cell, Rgba{232, 160, 22, 255}, [&](Pt p) {
        return InRoundRect(p, {0.45f, 0.32f}, {0.55f, 0.68f}, 0.04f);
    });
    pt.Paint(cell, Rgba{255, 255, 255, 150},
             [&](Pt p) { return InArc(p, c, 0.33f, 0.37f, 100.0f, 160.0f); });
}

// The full outline goes first; the lighter lower facet and the palest top facet are laid over it,
// so their order matters.
void PaintRuby(Painter& pt, int cell) {
    pt.Paint(cell, Rgba{200, 22, 60, 255}, [](Pt p) {
        return InPolygon(
            p, {{0.5f, 0.06f}, {0.94f, 0.58f}, {0.76f, 0.86f}, {0.24f, 0.86f}, {0.06f, 0.58f}});
    });
    pt.Paint(cell, Rgba{246, 70, 100, 255}, [](Pt p) {
        return InPolygon(p, {{0.5f, 0.14f}, {0.8f, 0.58f}, {0.2f, 0.58f}});
    });
    pt.Paint(cell, Rgba{255, 150, 170, 255}, [](Pt p) {
        return InPolygon(p, {{0.24f, 0.86f}, {0.76f, 0.86f}, {0.66f, 0.62f}, {0.34f, 0.62f}});
    });
}

// White on a clear cell would lose its badge if painted first: call this after the badge's disc.
// The box and the cone overlap between 0.30 and 0.34, so no seam shows.
void PaintSpeaker(Painter& pt, int cell) {
    pt.Paint(cell, WHITE, [](Pt p) {
        return InRoundRect(p, {0.20f, 0.40f}, {0.34f, 0.60f}, 0.02f) ||
               InPolygon(p, {{0.30f, 0.40f}, {0.50f, 0.24f}, {0.50f, 0.76f}, {0.30f, 0.60f}});
    });
}

void PaintAll(std::vector<std::uint8_t>& pixels, int width) {
    Painter pt(pixels, width);
    auto cell = [](Pic p) { return static_cast<int>(p); };
    // The margin as a share of the cell, 3 / 128. Shapes that do not use P must keep clear of the
    // edge by their own numbers, as the coin does: its radius of 0.47 leaves 3.84 pixels.
    constexpr float P = static_cast<float>(PAD) / CELL;
    const Pt mid{0.5f, 0.5f};

    pt.Paint(cell(Pic::Rounded), WHITE, [&](Pt p) {
        // Spans pixels 3 to 125, 122 in all; two corners of 48 leave 26 pixels in the middle for
        // slicing to stretch.
        return InRoundRect(p, {P, P}, {1.0f - P, 1.0f - P}, ROUNDED_CORNER / CELL);
    });
    pt.Paint(cell(Pic::Circle), WHITE, [&](Pt p) { return InCircle(p, mid, 0.5f - P); });
    pt.Paint(cell(Pic::Ring), WHITE, [&](Pt p) { return InRing(p, mid, 0.36f, 0.5f - P); });
    PaintCoin(pt, cell(Pic::Coin));
    PaintRuby(pt, cell(Pic::Ruby));

    // The sound switch: whole badges, since the switch swaps its button's picture.
    pt.Paint(cell(Pic::SoundOn), ToRgba(UiStyle::PRIMARY),
             [&](Pt p) { return InCircle(p, mid, 0.5f - P); });
    PaintSpeaker(pt, cell(Pic::SoundOn));
    // The waves are two arcs about the cone's wide end, 50 degrees to either side of +x.
    pt.Paint(cell(Pic::SoundOn), WHITE, [&](Pt p) {
        return InArc(p, {0.50f, 0.5f}, 0.09f, 0.14f, -50.0f, 50.0f) ||
               InArc(p, {0.50f, 0.5f}, 0.19f, 0.24f, -50.0f, 50.0f);
    });
    pt.Paint(cell(Pic::SoundOff), ToRgba(UiStyle::MUTED),
             [&](Pt p) { return InCircle(p, mid, 0.5f - P); });
    PaintSpeaker(pt, cell(Pic::SoundOff));
    pt.Paint(cell(Pic::SoundOff), WHITE, [](Pt p) {
        return InCapsule(p, {0.58f, 0.38f}, {0.78f, 0.62f}, 0.035f) ||
               InCapsule(p, {0.58f, 0.62f}, {0.78f, 0.38f}, 0.035f);
    });

    // The keyhole is taken out of the body within one test, since a later paint could not clear
    // it.
    pt.Paint(cell(Pic::Lock), WHITE, [](Pt p) {
        const bool body = InRoundRect(p, {0.22f, 0.12f}, {0.78f, 0.58f}, 0.08f);
        const bool keyhole =
            InCircle(p, {0.5f, 0.40f}, 0.065f) || InRect(p, {0.475f, 0.22f}, {0.525f, 0.40f});
        // The legs run from x 0.29 to 0.37 and 0.63 to 0.71, which are the ring's radii 0.13 and
        // 0.21 off the middle, so they meet the arch flush and reach down into the body.
        const bool shackle = (p.y >= 0.56f && InRing(p, {0.5f, 0.60f}, 0.13f, 0.21f)) ||
                             InRect(p, {0.29f, 0.54f}, {0.37f, 0.61f}) ||
                             InRect(p, {0.63f, 0.54f}, {0.71f, 0.61f});
        return (body && !keyhole) || shackle;
    });
    pt.Paint(cell(Pic::Pause), WHITE, [](Pt p) {
        return InRoundRect(p, {0.26f, 0.2f}, {0.42f, 0.8f}, 0.04f) ||
               InRoundRect(p, {0.58f, 0.2f}, {0.74f, 0.8f}, 0.04f);
    });
    pt.Paint(cell(Pic::Play), WHITE, [](Pt p) {
        return InPolygon(p, {{0.32f, 0.18f}, {0.84f, 0.5f}, {0.32f, 0.82f}});
    });
    pt.Paint(cell(Pic::Home), WHITE, [](Pt p) {
        const bool roof = InPolygon(p, {{0.10f, 0.52f}, {0.5f, 0.88f}, {0.90f, 0.52f}});
        const bool body = InRect(p, {0.22f, 0.14f}, {0.78f, 0.56f});
        // Starts below the body's lower edge of 0.14, so the cut opens at the bottom and leaves no
        // sill.
        const bool door = InRect(p, {0.42f, 0.10f}, {0.58f, 0.40f});
        return roof || (body && !door);
    });
    pt.Paint(cell(Pic::Restart), WHITE, [](Pt p) {
        // The arc leaves a gap from 40 to 80 degrees; the arrowhead stands in it, at the 80-degree
        // end.
        return InArc(p, {0.5f, 0.5f}, 0.21f, 0.31f, 80.0f, 400.0f) ||
               InPolygon(p, {{0.56f, 0.88f}, {0.56f, 0.64f}, {0.74f, 0.76f}});
    });
    pt.Paint(cell(Pic::Trophy), WHITE, [](Pt p) {
        const bool cup = (p.y <= 0.86f && InCircle(p, {0.5f, 0.62f}, 0.24f) && p.y >= 0.40f) ||
                         InRect(p, {0.26f, 0.62f}, {0.74f, 0.86f});
        const bool handles =
            InRing(p, {0.24f, 0.70f}, 0.07f, 0.12f) || InRing(p, {0.76f, 0.70f}, 0.07f, 0.12f);
        const bool stem = InRect(p, {0.45f, 0.24f}, {0.55f, 0.42f});
        const bool base = InRoundRect(p, {0.28f, 0.12f}, {0.72f, 0.26f}, 0.04f);
        return cup || handles || stem || base;
    });
    pt.Paint(cell(Pic::Star), WHITE, [](Pt p) {
        return InPolygon(p, {{0.50f, 0.92f},
                             {0.61f, 0.64f},
                             {0.90f, 0.63f},
                             {0.67f, 0.44f},
                             {0.75f, 0.14f},
                             {0.50f, 0.32f},
                             {0.25f, 0.14f},
                             {0.33f, 0.44f},
                             {0.10f, 0.63f},
                             {0.39f, 0.64f}});
    });
    pt.Paint(cell(Pic::Shop), WHITE, [](Pt p) {
        const bool bag = InRoundRect(p, {0.2f, 0.12f}, {0.8f, 0.64f}, 0.07f);
        const bool handle = p.y >= 0.62f && InRing(p, {0.5f, 0.64f}, 0.12f, 0.18f);
        return bag || handle;
    });
    pt.Paint(cell(Pic::Share), WHITE, [](Pt p) {
        return InCircle(p, {0.28f, 0.5f}, 0.12f) || InCircle(p, {0.72f, 0.76f}, 0.12f) ||
               InCircle(p, {0.72f, 0.24f}, 0.12f) ||
               InCapsule(p, {0.28f, 0.5f}, {0.72f, 0.76f}, 0.04f) ||
               InCapsule(p, {0.28f, 0.5f}, {0.72f, 0.24f}, 0.04f);
    });
    pt.Paint(cell(Pic::Close), WHITE, [](Pt p) {
        return InCapsule(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f) ||
               InCapsule(p, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.07f);
    });
    // Eight teeth round a ring with a hole.
    pt.Paint(cell(Pic::Gear), WHITE, [&](Pt p) {
        const Pt d = p - mid;
        const float r = glm::length(d);
        if (r < 0.13f || r > 0.42f) {
            return false;
        }
        // Three zones by distance from the middle: hole below 0.13, solid ring up to 0.31, and
        // from there to 0.42 only where a tooth stands.
        if (r <= 0.31f) {
            return true;
        }
        // A full turn is added to keep the value positive, because fmod keeps the sign of its
        // first argument.
        const float a = std::atan2(d.y, d.x) * 57.29578f + 360.0f;
        // Folds the circle into eight sectors of 45 degrees, each centred on a tooth. A direction
        // of 50 degrees becomes 410, then 432.5, whose remainder 27.5 less 22.5 leaves 5 degrees
        // off the tooth at 45.
        const float fromTooth = std::fmod(a + 22.5f, 45.0f) - 22.5f;  // degrees off its middle
        // Degrees times radius grows with the distance along the arc, so the allowed angle shrinks
        // outwards: 10 degrees at 0.36, about 8.6 at 0.42.
        return std::abs(fromTooth) * r < 3.6f;                        // teeth of even width
    });
}

// Painted when first shown, kept by the world's content cache across reloads.
TexturePtr Atlas() {
    return ContentCache::Shared<Texture2D>("ui icon atlas", [] {
        const int width = CELL * COLUMNS;
        const int height = CELL * ROWS;
        auto texture = std::make_shared<Texture2D>(
            width, height, TextureFormat::Rgba8,
            [w = width](Texture2D& t) { PaintAll(t.MutablePixels(), w); }, Rgba(255, 255, 255, 0));
        texture->SetWrap(WrapMode::Clamp);
        texture->SetFilter(FilterMode::Linear);
        texture->Apply();
        return texture;
    });
}

// `inset` trims the same number of pixels off all four sides. Star, number 13, gives the rectangle
// (384, 256, 128, 128); Rounded with its inset of 3 gives (3, 3, 122, 122).
SpritePtr Cell(Pic pic, float inset = 0.0f) {
    const int i = static_cast<int>(pic);
    const float x = static_cast<float>((i % COLUMNS) * CELL) + inset;
    const float y = static_cast<float>((i / COLUMNS) * CELL) + inset;
    const float size = static_cast<float>(CELL) - 2.0f * inset;
    return Sprite::Create(Atlas(), {x, y, size, size});
}

// Big text (titles, the score, the countdown) is shown several times the default bake size
// on a large phone; it gets an atlas baked larger so it stays sharp.
constexpr float LARGE_TEXT = 90.0f;
constexpr float LARGE_BAKE = 128.0f;

std::shared_ptr<Font> LargeFont() {
    return Font::Default(LARGE_BAKE);
}

// Perceived brightness, where green weighs most: pure yellow comes to 0.886 and is light, pure red
// to 0.299 and is not. Alpha plays no part, so callers that care must look at it themselves.
bool IsLight(glm::vec4 c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.6f;
}

// The caption of a button on its colour.
glm::vec4 CaptionColor(glm::vec4 background) {
    // Dark text goes on light, visible backgrounds. A clear background shows whatever is behind
    // it, so it keeps TEXT, and WARNING is excepted by exact comparison: a slightly different
    // shade falls under the general rule.
    return background.a > 0.0f && IsLight(background) && background != UiStyle::WARNING
               ? UiStyle::TEXT_DARK
               : UiStyle::TEXT;
}

}  // namespace

// ---------------------------------------------------------------- pictures

SpritePtr UiStyle::Rounded() {
    // Cut at the painted edge, so the nine-slice corners are exactly the rounded ones.
    SpritePtr s = Cell(Pic::Rounded, static_cast<float>(PAD));
    const float corner = ROUNDED_CORNER;
    // Border and scale work together: 48 border pixels at this scale come out RADIUS units wide
    // whatever the size of the box. A RADIUS of 24, say, would give 200 pixels per unit, so half a
    // canvas unit a pixel.
    s->border = glm::vec4(corner);
    // A corner pixel is RADIUS / corner canvas units.
    s->pixelsPerUnit = 100.0f * corner / RADIUS;
    return s;
}
SpritePtr UiStyle::Circle() {
    return Cell(Pic::Circle);
}
SpritePtr UiStyle::Ring() {
    return Cell(Pic::Ring);
}
SpritePtr UiStyle::CoinIcon() {
    return Cell(Pic::Coin);
}
SpritePtr UiStyle::RubyIcon() {
    return Cell(Pic::Ruby);
}
// This and the sound-off picture bring their own coloured badge, so they suit IconButton with a
// clear colour, where the picture is the whole button.
SpritePtr UiStyle::SoundOnIcon() {
    return Cell(Pic::SoundOn);
}
SpritePtr UiStyle::SoundOffIcon() {
    return Cell(Pic::SoundOff);
}
SpritePtr UiStyle::LockIcon() {
    return Cell(Pic::Lock);
}
SpritePtr UiStyle::PauseIcon() {
    return Cell(Pic::Pause);
}
SpritePtr UiStyle::PlayIcon() {
    return Cell(Pic::Play);
}
SpritePtr UiStyle::HomeIcon() {
    return Cell(Pic::Home);
}
SpritePtr UiStyle::RestartIcon() {
    return Cell(Pic::Restart);
}
SpritePtr UiStyle::TrophyIcon() {
    return Cell(Pic::Trophy);
}
SpritePtr UiStyle::StarIcon() {
    return Cell(Pic::Star);
}
SpritePtr UiStyle::ShopIcon() {
    return Cell(Pic::Shop);
}
SpritePtr UiStyle::ShareIcon() {
    return Cell(Pic::Share);
}
SpritePtr UiStyle::CloseIcon() {
    return Cell(Pic::Close);
}
SpritePtr UiStyle::GearIcon() {
    return Cell(Pic::Gear);
}

// The default sheet is shared by all labels, so it is taken down again when `owner` goes.
void UiStyle::InstallIconSheet(GameObject& owner) {
    std::vector<SpritePtr> sheet = {CoinIcon(), RubyIcon()};
    // Read before the sheet is moved away. It serves only as a mark to compare addresses with and
    // does not keep the sprite alive.
    const Sprite* mine = sheet.front().get();
    Label::SetDefaultSpriteSheet(std::move(sheet));
    LayoutKeeper* keeper = owner.GetComponent<LayoutKeeper>();
    if (keeper == nullptr) {
        keeper = &owner.AddComponent<LayoutKeeper>();
    }
    // Another layout may have installed its own sheet by the time this owner is destroyed; the
    // default is cleared only if its first sprite is still the one put in here.
    keeper->OnGone.push_back([mine] {
        const std::vector<SpritePtr>& current = Label::DefaultSpriteSheet();
        if (!current.empty() && current.front().get() == mine) {
            Label::SetDefaultSpriteSheet({});
        }
    });
}

// ---------------------------------------------------------------- factories

GameObject& UiStyle::Node(Transform& parent, std::string name, const UiPlace& place) {
    GameObject& go = parent.gameObject().world().CreateObject(std::move(name), &parent);
    RectTransform& rt = RectTransform::Ensure(go);
    // Both anchors are the same point, so the size delta is the actual size and the position is
    // the pivot's offset from that point. The toast's heading, with anchor and pivot at the left
    // middle, x 86 and width 310, spans 86 to 396 of its card.
    rt.SetAnchors(place.anchor, place.anchor);
    rt.SetPivot(place.pivot);
    rt.SetSizeDelta(place.size);
    rt.SetAnchoredPosition(place.position);
    return go;
}

GameObject& UiStyle::Fill(Transform& parent, std::string name) {
    GameObject& go = parent.gameObject().world().CreateObject(std::move(name), &parent);
    RectTransform::Ensure(go).Stretch();
    return go;
}

Image& UiStyle::Box(Transform& parent, std::string name, const UiPlace& place, glm::vec4 color,
                    bool rounded) {
    GameObject& go = Node(parent, std::move(name), place);
    Image& image = go.AddComponent<Image>();
    // Slicing belongs with the rounded sprite, whose border it uses; an unrounded box is left
    // without a sprite for the caller to set, as the toast's star does.
    if (rounded) {
        image.SetSprite(Rounded());
        image.SetSliced(true);
    }
    image.SetColor(color);
    return image;
}

Image& UiStyle::Backdrop(Transform& parent, std::string name, glm::vec4 color) {
    GameObject& go = Fill(parent, std::move(name));
    // From edge to edge of the window, past the screens' column.
    go.AddComponent<ScreenCover>();
    Image& image = go.AddComponent<Image>();
    image.SetColor(color);
    // Takes the presses that miss the controls above it, so they do not reach what lies behind.
    image.SetRaycastTarget(true);
    return image;
}

Label& UiStyle::Text(Transform& parent, std::string name, std::string_view text, float fontSize,
                     const UiPlace& place, glm::vec4 color) {
    GameObject& go = Node(parent, std::move(name), place);
    Label& label = go.AddComponent<Label>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    // From this size up the larger bake is used; if there is none, the label keeps the font it
    // has.
    if (fontSize >= LARGE_TEXT) {
        if (std::shared_ptr<Font> large = LargeFont()) {
            label.SetFont(std::move(large));
        }
    }
    label.SetColor(color);
    // Light text gets an outline to stand out from bright backgrounds. It is 4% of the font size
    // but at least 2: size 32 would give 1.28 and gets 2, size 90 gets 3.6.
    if (IsLight(color)) {
        label.SetOutlineColor(TEXT_OUTLINE);
        label.SetOutlineWidth(std::max(2.0f, fontSize * 0.04f));
    }
    return label;
}

Image& UiStyle::Card(Transform& parent, std::string name, const UiPlace& place) {
    return Box(parent, std::move(name), place, PANEL, true);
}

Image& UiStyle::Banner(Transform& parent, std::string name, std::string_view caption,
                       const UiPlace& place, glm::vec4 color) {
    Image& banner = Box(parent, std::move(name), place, color, true);
    Label& text = Text(banner.transform(), "Text", caption, place.size.y * 0.5f,
                       UiPlace{{0.0f, 0.0f}, place.size}, TEXT);
    // The caption may shrink to SMALL_SIZE to fit, but starts at half the banner's height: 40 on a
    // banner of 80.
    text.SetAutoSize(SMALL_SIZE, place.size.y * 0.5f);
    return banner;
}

StyledButton UiStyle::MakeButton(Transform& parent, std::string name, std::string_view caption,
                                 const UiPlace& place, glm::vec4 color,
                                 std::function<void()> onClick) {
    StyledButton b;
    Image& image = Box(parent, std::move(name), place, color, true);
    b.image = &image;
    b.object = &image.gameObject();
    b.button = &b.object->AddComponent<Button>();
    const glm::vec4 captionColor = CaptionColor(color);
    // At most 46% of the button's height, so one 60 high gets 27.6 at the most, however large
    // BUTTON_SIZE is.
    const float size = std::min(BUTTON_SIZE, place.size.y * 0.46f);
    Label& label = Text(b.object->transform(), "Caption", caption, size,
                        UiPlace{{0.0f, 0.0f}, place.size - glm::vec2(24.0f, 8.0f)}, captionColor);
    // With wrapping off, a long caption can fit only by shrinking, so it may go below SMALL_SIZE,
    // down to 70% of it.
    label.SetAutoSize(SMALL_SIZE * 0.7f, size);
    label.SetWrap(false);
    b.caption = &label;
    ButtonTextEffect& effect = b.object->AddComponent<ButtonTextEffect>();
    effect.ButtonText = &label;
    effect.PressedColor = PRESSED_CAPTION;
    // Must match the label's own colour, or the caption would change for good after the first
    // press.
    effect.ReleasedColor = captionColor;
    ButtonAction& action = b.object->AddComponent<ButtonAction>();
    action.PressEffect = true;
    // An empty function is not stored, since calling one throws.
    if (onClick) {
        action.Clicks.push_back(std::move(onClick));
    }
    action.Bind();
    return b;
}

StyledButton UiStyle::IconButton(Transform& parent, std::string name, SpritePtr icon,
                                 const UiPlace& place, glm::vec4 color,
                                 std::function<void()> onClick) {
    StyledButton b;
    GameObject& go = Node(parent, std::move(name), place);
    b.object = &go;
    Image& image = go.AddComponent<Image>();
    b.image = &image;
    // The alpha picks the build: a visible colour makes a tinted disc with the icon as a child, a
    // clear one puts the icon on the button itself and leaves `b.icon` unset, so later picture
    // changes go to `b.image`.
    if (color.a > 0.0f) {
        image.SetSprite(Circle());
        image.SetColor(color);
        // The icon is square, 56% of the shorter side: 44.8 on a button of 100 by 80.
        const float side = std::min(place.size.x, place.size.y) * 0.56f;
        GameObject& iconObj = Node(go.transform(), "Icon", UiPlace{{0.0f, 0.0f}, {side, side}});
        b.icon = &iconObj.AddComponent<Image>();
        b.icon->SetSprite(std::move(icon));
    } else {
        // The picture is the whole button.
        image.SetSprite(std::move(icon));
    }
    b.button = &go.AddComponent<Button>();
    ButtonAction& action = go.AddComponent<ButtonAction>();
    if (onClick) {
        action.Clicks.push_back(std::move(onClick));
    }
    action.Bind();
    return b;
}

void UiStyle::OnClick(Button& button, std::function<void()> action) {
    ButtonAction* holder = button.gameObject().GetComponent<ButtonAction>();
    if (holder == nullptr) {
        holder = &button.gameObject().AddComponent<ButtonAction>();
    }
    // Added after the actions already there and run in that order. A bound button needs no new
    // subscription, as its handler reads the list at the time of the press; Bind then returns at
    // once.
    holder->Clicks.push_back(std::move(action));
    holder->Bind();
}

// Hands the subscription over to the owner, whose LayoutKeeper drops it on destruction. One keeper
// per object is enough, so an existing one is reused.
void UiStyle::Keep(GameObject& owner, Subscription subscription) {
    LayoutKeeper* keeper = owner.GetComponent<LayoutKeeper>();
    if (keeper == nullptr) {
        keeper = &owner.AddComponent<LayoutKeeper>();
    }
    keeper->Subscriptions.push_back(std::move(subscription));
}

// ---------------------------------------------------------------- ButtonAction

ButtonAction::ButtonAction(const ButtonAction& other)
    : ComponentOf(other), Clicks(other.Clicks), PressEffect(other.PressEffect) {}

// A copy takes over the actions and the flag but not the subscriptions, which belong to the
// original's Button; binding here ties it to its own.
void ButtonAction::Awake() {
    Bind();
}

// The handlers hold `this`, so they must be gone before the component is.
void ButtonAction::OnDestroy() {
    click_.Reset();
    down_.Reset();
    up_.Reset();
}

void ButtonAction::Bind() {
    // Makes repeated calls harmless: a second subscription would run the actions twice for one
    // click.
    if (click_.Active()) {
        return;
    }
    Button* button = gameObject().GetComponent<Button>();
    if (button == nullptr) {
        return;
    }
    click_ = button->OnClick.Subscribe([this] {
        // A screen that is changing (leaving, popping in or out) ignores its buttons.
        if (!ScreenPanel::Acts(gameObject())) {
            return;
        }
        // A click may add listeners or reload the scene; run what was there when it came.
        const std::vector<std::function<void()>> clicks = Clicks;
        // The loop touches only the local copy and not the component, which one of these calls may
        // have destroyed.
        for (const auto& fn : clicks) {
            fn();
        }
    });
    // The flag is read only while binding; changing it on a bound button has no effect.
    if (PressEffect) {
        down_ = button->OnPointerDown.Subscribe([this] {
            if (ButtonTextEffect* effect = gameObject().GetComponent<ButtonTextEffect>()) {
                effect->OnPressed();
            }
        });
        up_ = button->OnPointerUp.Subscribe([this] {
            if (ButtonTextEffect* effect = gameObject().GetComponent<ButtonTextEffect>()) {
                effect->OnReleased();
            }
        });
    }
}

// ---------------------------------------------------------------- BalancedLines

void BalancedLines::OnLayout(RectTransform& rect) {
    Label* label = gameObject().GetComponent<Label>();
    if (label == nullptr || !label->Wrap()) {
        return;
    }
    // Measured from BoxWidth and not from the rectangle's current width, which this method narrows
    // itself; otherwise the box would differ at the next layout and the text be squeezed again.
    const glm::vec2 box{BoxWidth, rect.LaidOutSize().y};
    if (label->Text() == balancedText_ && box == balancedBox_) {
        return;  // balanced already; the narrower width stays in the rectangle
    }
    balancedText_ = label->Text();
    balancedBox_ = box;
    // Back to the full width before counting, because the rectangle may still have the width found
    // for an earlier text.
    rect.SetLaidOutSize(box);
    const int lines = label->LineCount();
    const float size = label->AppliedFontSize();
    float width = box.x;
    if (lines > 1) {
        // The narrowest box that still takes the text in as many lines at the same size.
        float lo = box.x / static_cast<float>(lines);
        // `hi` is always a width known to work, beginning with the full box, while `lo` is only a
        // lower limit. For two lines in 400 the search runs between 200 and 400 and tries 300
        // first; if that fits it tries 250 next, otherwise 350.
        float hi = box.x;
        for (int i = 0; i < SEARCH_STEPS; ++i) {
            const float mid = 0.5f * (lo + hi);
            rect.SetLaidOutSize({mid, box.y});
            // The size is compared too, since an auto-sized label could keep its line count in a
            // narrow box by shrinking the text.
            if (label->LineCount() == lines && label->AppliedFontSize() == size) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        width = hi;
    }
    // Set once more because the last width tried may have been one that failed.
    rect.SetLaidOutSize({width, box.y});
}

// ---------------------------------------------------------------- LayoutKeeper

void LayoutKeeper::OnDestroy() {
    // Subscriptions go first, so no event reaches the layout while the clean-up calls run.
    Subscriptions.clear();
    // Moved to a local list, so a call that touches OnGone cannot disturb the loop; the clear
    // makes sure the moved-from member is empty and nothing runs twice.
    std::vector<std::function<void()>> gone = std::move(OnGone);
    OnGone.clear();
    for (const auto& fn : gone) {
        fn();
    }
}

}  // namespace hr
