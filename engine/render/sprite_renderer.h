#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace hr {

// Draws a sprite as an unlit, blended quad in the object's XY plane (facing -Z), sized by
// the sprite's pixels per unit and placed by its pivot.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    SpriteRenderer();
    explicit SpriteRenderer(SpritePtr sprite);
    SpriteRenderer(const SpriteRenderer& other);
    ~SpriteRenderer() override;
    void Awake() override;

    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    // Mirrors left to right (the U coordinates swap).
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    // Lower orders are drawn first among blended things.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // The quad in the object's space (x, y centre and width, height; z = 0).
    Bounds LocalBounds() const;
    Bounds WorldBounds() const;
    // UV rectangle (u0, v0, u1, v1) with the flips applied.
    glm::vec4 DrawUv() const;

    static const std::vector<SpriteRenderer*>& All();

private:
    SpritePtr sprite_;
    glm::vec4 color_{1.0f};
    int sortingOrder_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
    bool visible_ = true;
    std::size_t registryIndex_ = 0;
    friend struct RendererRegistry;
};

}  // namespace hr
