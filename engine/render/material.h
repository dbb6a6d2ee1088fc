#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

// How a surface is drawn: main texture times main colour, with a UV transform
// (uv * scale + offset, wrapping as the texture says).
class Material {
public:
    // White, untextured, opaque and lit.
    Material() = default;
    // `color` times `texture` (none: the colour alone), opaque and lit.
    explicit Material(glm::vec4 color, TexturePtr texture = nullptr)
        : color_(color), mainTexture_(std::move(texture)) {}

    // A shared material of `color` and `texture`.
    static std::shared_ptr<Material> Make(glm::vec4 color = glm::vec4(1.0f),
                                          TexturePtr texture = nullptr);

    // The texture; null draws the colour alone.
    const TexturePtr& MainTexture() const { return mainTexture_; }
    // Sets the texture; null for none.
    void SetMainTexture(TexturePtr texture) { mainTexture_ = std::move(texture); }
    // UV repeat of the texture.
    glm::vec2 TextureScale() const { return textureScale_; }
    // Sets the UV repeat.
    void SetTextureScale(glm::vec2 scale) { textureScale_ = scale; }
    // UV offset of the texture, after the scale.
    glm::vec2 TextureOffset() const { return textureOffset_; }
    // Sets the UV offset.
    void SetTextureOffset(glm::vec2 offset) { textureOffset_ = offset; }

    // The main colour (RGBA, 0..1) the texture is multiplied by.
    glm::vec4 Color() const { return color_; }
    // Sets the main colour.
    void SetColor(glm::vec4 color) { color_ = color; }
    // Named colours; "_Color" is the main colour, others are kept for whoever reads them.
    void SetColor(std::string_view name, glm::vec4 color);
    // A named colour; transparent black when not set ("_Color" is the main one).
    glm::vec4 GetColor(std::string_view name) const;
    // Whether a named colour was set ("_Color" always is).
    bool HasColor(std::string_view name) const;

    // Transparent surfaces blend and are drawn after opaque ones, back to front.
    bool Transparent() const { return transparent_; }
    // Makes the surface blend, or opaque again.
    void SetTransparent(bool transparent) { transparent_ = transparent; }
    // Unlit surfaces ignore the light (sprites, sky).
    bool Unlit() const { return unlit_; }
    // Makes the surface ignore the light, or lit again.
    void SetUnlit(bool unlit) { unlit_ = unlit; }
    // Both sides drawn (thin quads seen from behind).
    bool DoubleSided() const { return doubleSided_; }
    // Draws both sides, or only the front again.
    void SetDoubleSided(bool doubleSided) { doubleSided_ = doubleSided; }

private:
    glm::vec4 color_{1.0f};
    TexturePtr mainTexture_;
    glm::vec2 textureScale_{1.0f};
    glm::vec2 textureOffset_{0.0f};
    std::vector<std::pair<std::string, glm::vec4>> namedColors_;
    bool transparent_ = false;
    bool unlit_ = false;
    bool doubleSided_ = false;
};

// Materials are shared between renderers.
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace hr
