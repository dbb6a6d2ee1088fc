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
    // A renderer with no sprite yet (draws nothing).
    SpriteRenderer();
    // A renderer of `sprite`.
    explicit SpriteRenderer(SpritePtr sprite);
    // Copies the sprite and how it is drawn; the copy joins the drawn sprites on its own Awake.
    SpriteRenderer(const SpriteRenderer& other);
    ~SpriteRenderer() override;
    // Joins the sprites that are drawn.
    void Awake() override;

    // The sprite drawn; null draws nothing.
    const SpritePtr& GetSprite() const { return sprite_; }
    // Sets the sprite; null for none.
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    // Tint multiplied with the sprite (RGBA, 0..1).
    glm::vec4 Color() const { return color_; }
    // Sets the tint.
    void SetColor(glm::vec4 color) { color_ = color; }
    // Mirrors left to right (the U coordinates swap).
    bool FlipX() const { return flipX_; }
    // Mirrors the sprite left to right, or not.
    void SetFlipX(bool flip) { flipX_ = flip; }
    // Mirrors top to bottom (the V coordinates swap).
    bool FlipY() const { return flipY_; }
    // Mirrors the sprite top to bottom, or not.
    void SetFlipY(bool flip) { flipY_ = flip; }
    // Lower orders are drawn first among blended things.
    int SortingOrder() const { return sortingOrder_; }
    // Sets the draw order among blended things.
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Whether it is drawn.
    bool Visible() const { return visible_; }
    // Shows or hides the sprite.
    void SetVisible(bool visible) { visible_ = visible; }

    // The quad in the object's space (x, y centre and width, height; z = 0).
    Bounds LocalBounds() const;
    // The quad's box in world space.
    Bounds WorldBounds() const;
    // UV rectangle (u0, v0, u1, v1) with the flips applied.
    glm::vec4 DrawUv() const;

    // Every sprite renderer that has woken, in the order they woke.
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
