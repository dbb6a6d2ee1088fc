/*
 * Builds the mesh of a sprite, or of a plain white rectangle without one, cut down to the fill
 * amount. The setters store a changed value and mark the mesh dirty; BuildMesh later reads those
 * fields and picks a single quad, a nine-part grid or a triangle fan. The horizontal fill travels
 * as one x position, cutX, down to AddCutQuad, while the radial fill works out its own outline.
 * Vertices are written white here, so the mesh carries no tint of its own.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace hr {
namespace {

constexpr glm::vec4 WHITE(1.0f);
constexpr glm::vec4 FULL_UV(0.0f, 0.0f, 1.0f, 1.0f);

// Adds a quad cut off at x = cutX (the horizontal fill), with its UVs cut to match.
void AddCutQuad(UiMesh& mesh, const Texture2D* texture, glm::vec2 lo, glm::vec2 hi, glm::vec4 uv,
                float cutX) {
    // Collapsed quads and quads wholly right of the cut add nothing. The test also keeps the
    // division below from meeting a zero width.
    if (hi.x <= lo.x || hi.y <= lo.y || lo.x >= cutX) {
        return;
    }
    if (hi.x > cutX) {
        // With lo.x 0, hi.x 200 and cutX 50, t is 0.25, so a UV span of 0..1 becomes 0..0.25 and
        // the picture is cut, not squeezed.
        const float t = (cutX - lo.x) / (hi.x - lo.x);
        uv.z = uv.x + (uv.z - uv.x) * t;
        hi.x = cutX;
    }
    mesh.AddQuad(texture, lo, hi, uv, WHITE);
}

}  // namespace

void Image::SetSprite(SpritePtr sprite) {
    if (sprite != sprite_) {
        sprite_ = std::move(sprite);
        MarkDirty();
    }
}

void Image::SetFillAmount(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount != fillAmount_) {
        fillAmount_ = amount;
        MarkDirty();
    }
}

void Image::SetFillMethod(hr::FillMethod method) {
    if (method != fillMethod_) {
        fillMethod_ = method;
        MarkDirty();
    }
}

void Image::SetSliced(bool sliced) {
    if (sliced != sliced_) {
        sliced_ = sliced;
        MarkDirty();
    }
}

void Image::SetBorderScale(float scale) {
    if (scale != borderScale_) {
        borderScale_ = scale;
        MarkDirty();
    }
}

void Image::SetNativeSize() {
    if (!sprite_ || sprite_->pixelsPerUnit <= 0.0f) {
        return;
    }
    // A sprite 64 pixels wide at 50 pixels per unit becomes 128 canvas units wide.
    const float toUnits = 100.0f / sprite_->pixelsPerUnit;
    rectTransform().SetSize(glm::vec2(sprite_->rect.z, sprite_->rect.w) * toUnits);
}

void Image::BuildMesh(UiMesh& mesh, const UiRect& rect) {
    if (fillAmount_ <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    // A full radial fill falls through to the quad paths, where cutX lies on the right edge and
    // cuts nothing.
    if (fillMethod_ == hr::FillMethod::Radial360 && fillAmount_ < 1.0f) {
        BuildRadial(mesh, rect);
        return;
    }
    const float cutX = rect.min.x + rect.size.x * fillAmount_;
    // BuildSliced dereferences the sprite and its texture unchecked, so both tests must stay here.
    if (sliced_ && sprite_ && sprite_->texture && sprite_->border != glm::vec4(0.0f)) {
        BuildSliced(mesh, rect, cutX);
    } else {
        BuildSimple(mesh, rect, cutX);
    }
}

// Returns a bare pointer and sets uv to match; sprite_ or white_ holds the texture that the mesh
// then points at.
const Texture2D* Image::Picture(glm::vec4& uv) {
    if (sprite_ && sprite_->texture) {
        uv = sprite_->Uv();
        return sprite_->texture.get();
    }
    if (!white_) {
        white_ = WhiteTexture();
    }
    uv = FULL_UV;
    return white_.get();
}

void Image::BuildSimple(UiMesh& mesh, const UiRect& rect, float cutX) {
    glm::vec4 uv;
    const Texture2D* texture = Picture(uv);
    AddCutQuad(mesh, texture, rect.min, rect.Max(), uv, cutX);
}

void Image::BuildSliced(UiMesh& mesh, const UiRect& rect, float cutX) const {
    const Sprite& sp = *sprite_;
    const glm::vec4 uv = sp.Uv();
    const float ppu = sp.pixelsPerUnit > 0.0f ? sp.pixelsPerUnit : 100.0f;
    // Border pixels to canvas units; borders wider than the rectangle shrink to share it.
    glm::vec4 b = sp.border * (100.0f / ppu) * borderScale_;
    // Both borders shrink by one factor: 30 and 50 in a width of 40 give k = 0.5, so 15 and 25,
    // leaving the middle column no room.
    if (b.x + b.z > rect.size.x) {
        const float k = rect.size.x / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > rect.size.y) {
        const float k = rect.size.y / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const float du = sp.rect.z > 0.0f ? (uv.z - uv.x) / sp.rect.z : 0.0f;
    const float dv = sp.rect.w > 0.0f ? (uv.w - uv.y) / sp.rect.w : 0.0f;
    const std::array<float, 4> xs = {rect.min.x, rect.min.x + b.x, rect.Max().x - b.z,
                                     rect.Max().x};
    const std::array<float, 4> ys = {rect.min.y, rect.min.y + b.y, rect.Max().y - b.w,
                                     rect.Max().y};
    // UV cuts use the unscaled border pixels, so borderScale_ and shrinking change a border's size
    // on screen but not the part of the texture it shows.
    const std::array<float, 4> us = {uv.x, uv.x + sp.border.x * du, uv.z - sp.border.z * du, uv.z};
    const std::array<float, 4> vs = {uv.y, uv.y + sp.border.y * dv, uv.w - sp.border.w * dv, uv.w};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            AddCutQuad(mesh, sp.texture.get(), {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]},
                       {us[col], vs[row], us[col + 1], vs[row + 1]}, cutX);
        }
    }
}

void Image::BuildRadial(UiMesh& mesh, const UiRect& rect) {
    glm::vec4 uv;
    const Texture2D* texture = Picture(uv);
    const glm::vec2 center = rect.Center();
    const glm::vec2 half = rect.size * 0.5f;
    // Work in the unit square around the centre; the sweep starts at 12 o'clock and runs
    // clockwise, through the corners at 45, 135, 225 and 315 degrees.
    const auto vertex = [&](glm::vec2 p) {
        const glm::vec2 t = (p + 1.0f) * 0.5f;
        return UiVertex{
            center + p * half, {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}, WHITE};
    };
    const float end = fillAmount_ * glm::two_pi<float>();
    // Room for the start, four corners and the end point; the fan adds the centre, hence 7.
    std::array<glm::vec2, 6> boundary;
    std::size_t n = 0;
    boundary[n++] = {0.0f, 1.0f};
    static constexpr glm::vec2 CORNERS[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Corner i lies at (2i + 1) * 45 degrees. A fill of 0.5 ends at 180, so the corners at 45
        // and 135 are taken. The strict test avoids doubling a corner the sweep ends on.
        if (glm::quarter_pi<float>() * static_cast<float>(2 * i + 1) < end) {
            boundary[n++] = CORNERS[i];
        }
    }
    const glm::vec2 dir(std::sin(end), std::cos(end));
    // Dividing by the larger component pushes the direction out to the square's edge: 30 degrees
    // gives (0.5, 0.866), then (0.577, 1).
    boundary[n++] = dir / std::max(std::abs(dir.x), std::abs(dir.y));

    // Counter-clockwise like every other quad: centre, then the boundary backwards.
    std::array<UiVertex, 7> fan;
    fan[0] = vertex(glm::vec2(0.0f));
    for (std::size_t i = 0; i < n; ++i) {
        fan[i + 1] = vertex(boundary[n - 1 - i]);
    }
    mesh.AddFan(texture, fan.data(), n + 1);
}

}  // namespace hr
