#pragma once

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace hr {

// How a partly filled image is cut: from the left edge to the right, or as a clock hand
// sweeping clockwise from 12 o'clock.
enum class FillMethod { Horizontal, Radial360 };

// A sprite (or plain colour when it has none) stretched over the object's rectangle, tinted
// by its colour. Fill amounts below 1 show only part of it (the whole rectangle is the full
// amount). A sliced image keeps the sprite's borders (Sprite::border) unstretched, for
// rounded buttons and panels; a radial fill ignores slicing.
class Image final : public ComponentOf<Image, Graphic> {
public:
    // A plain white rectangle, fully filled.
    Image() = default;

    // The picture; null draws plain colour.
    const SpritePtr& GetSprite() const { return sprite_; }
    // Sets the picture; null for plain colour.
    void SetSprite(SpritePtr sprite);

    // How much of the image shows, 0..1.
    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // How a partial fill is cut; Horizontal by default.
    hr::FillMethod FillMethod() const { return fillMethod_; }
    // Sets how a partial fill is cut.
    void SetFillMethod(hr::FillMethod method);

    // Whether the sprite's borders stay unstretched.
    bool Sliced() const { return sliced_; }
    // Turns nine-slicing on or off.
    void SetSliced(bool sliced);
    // Scales the slice borders (1: a border pixel is one canvas unit at 100 pixels per unit).
    float BorderScale() const { return borderScale_; }
    // Sets the scale of the slice borders.
    void SetBorderScale(float scale);

    // Sizes the rectangle to the sprite's own size (pixels / pixelsPerUnit * 100).
    void SetNativeSize();

protected:
    void BuildMesh(UiMesh& mesh, const UiRect& rect) override;

private:
    void BuildSimple(UiMesh& mesh, const UiRect& rect, float cutX);
    void BuildSliced(UiMesh& mesh, const UiRect& rect, float cutX) const;
    void BuildRadial(UiMesh& mesh, const UiRect& rect);

    const Texture2D* Picture(glm::vec4& uv);

    SpritePtr sprite_;
    TexturePtr white_;  // kept while the mesh points at it
    float fillAmount_ = 1.0f;
    hr::FillMethod fillMethod_ = hr::FillMethod::Horizontal;
    bool sliced_ = false;
    float borderScale_ = 1.0f;
};

}  // namespace hr
