/*
 * Keeps a list of awake sprite components and works out the quad and UV rectangle each one shows.
 * Awake puts a component in the shared list and the destructor takes it out, so All() holds raw
 * pointers without owning them. Bounds and UVs are computed on each call from the current sprite.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/render_registry.h"

namespace hr {
namespace {
std::vector<SpriteRenderer*>& Registry() {
    static std::vector<SpriteRenderer*> all;
    return all;
}
}  // namespace

SpriteRenderer::SpriteRenderer() : SpriteRenderer(nullptr) {}

SpriteRenderer::SpriteRenderer(SpritePtr sprite) : sprite_(std::move(sprite)) {}

// registryIndex_ is left out: it belongs to the other component's registration, and the copy gets
// registered by its own Awake.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : ComponentOf<SpriteRenderer>(other),
      sprite_(other.sprite_),
      color_(other.color_),
      sortingOrder_(other.sortingOrder_),
      flipX_(other.flipX_),
      flipY_(other.flipY_),
      visible_(other.visible_) {}

SpriteRenderer::~SpriteRenderer() {
    RendererRegistry::Remove(Registry(), *this);
}

Bounds SpriteRenderer::LocalBounds() const {
    if (!sprite_) {
        return Bounds{};
    }
    // With size (2, 1), a pivot of (0, 0) puts the centre at (1, 0.5), and a pivot of (0.5, 0.5)
    // puts it at the origin.
    const glm::vec2 size = sprite_->Size();
    // The pivot sits at the object's origin.
    const glm::vec2 centre = (glm::vec2(0.5f) - sprite_->pivot) * size;
    return Bounds{glm::vec3(centre, 0.0f), glm::vec3(size, 0.0f)};
}

Bounds SpriteRenderer::WorldBounds() const {
    return TransformBounds(LocalBounds(), transform().LocalToWorldMatrix());
}

glm::vec4 SpriteRenderer::DrawUv() const {
    glm::vec4 uv = sprite_ ? sprite_->Uv() : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (flipX_) {
        std::swap(uv.x, uv.z);
    }
    if (flipY_) {
        std::swap(uv.y, uv.w);
    }
    return uv;
}

void SpriteRenderer::Awake() {
    RendererRegistry::Add(Registry(), *this);
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return Registry();
}

}  // namespace hr
