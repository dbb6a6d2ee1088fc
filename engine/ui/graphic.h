#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"

namespace hr {

// One run of a graphic's indices drawn with one texture.
struct UiMeshSegment {
    // The texture of the run; null draws plain colour.
    const Texture2D* texture = nullptr;
    // Where the run starts in `indices`.
    std::uint32_t firstIndex = 0;
    // How many indices it takes.
    std::uint32_t indexCount = 0;
};

// Triangles of one graphic in its local units (relative to the pivot), grouped by texture in
// drawing order. Kept between frames and rebuilt only when the graphic changes.
struct UiMesh {
    // Every vertex, in local units.
    std::vector<UiVertex> vertices;
    // Three per triangle, into `vertices`.
    std::vector<std::uint32_t> indices;
    // Texture runs in drawing order.
    std::vector<UiMeshSegment> segments;
    // Lower-left of the box around every vertex.
    glm::vec2 boundsMin{0.0f};
    // Upper-right of that box.
    glm::vec2 boundsMax{0.0f};

    // Empties the mesh for a rebuild.
    void Clear();
    // Whether there is nothing to draw.
    bool Empty() const { return indices.empty(); }
    // One quad from corners (bottom-left, top-right) with a UV rectangle (u0, v0, u1, v1).
    void AddQuad(const Texture2D* texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv,
                 glm::vec4 color);
    // A convex polygon, as a fan from its first vertex.
    void AddFan(const Texture2D* texture, const UiVertex* fan, std::size_t count);

private:
    void Use(const Texture2D* texture, std::uint32_t indexCount);
    void Grow(glm::vec2 p);
};

// Something drawn by the UI: an image or a label. The mesh is cached and rebuilt when the
// graphic's looks or its rectangle change; drawing then only places it on the canvas.
class Graphic : public UiBehaviour {
public:
    // White, untinted, and not a press target.
    Graphic() = default;
    // Copies the looks; the copy builds its own mesh.
    Graphic(const Graphic& other);

    // The graphic's own colour (RGBA, 0..1); tweens fade it.
    glm::vec4 Color() const { return color_; }
    // Sets the colour; recolours without a rebuild where it can.
    void SetColor(glm::vec4 color);
    // Whether a press on this graphic stops here (a backdrop that blocks the play area).
    bool RaycastTarget() const { return raycastTarget_; }
    // Makes presses stop here, or pass through.
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    // A multiplier on top of the colour; buttons tint their target when pressed or disabled.
    glm::vec4 Tint() const { return tint_; }
    // Sets the multiplier on top of the colour.
    void SetTint(glm::vec4 tint) { tint_ = tint; }

    // The mesh for the current rectangle, brought up to date first.
    const UiMesh& Mesh();
    // Adds this graphic to `list` in canvas units; with `clip` (canvas units) only the part
    // inside it.
    void AppendTo(UiDrawList& list, const UiRect* clip);

    // Presses stop here when it is a raycast target.
    bool TakesPress() const override { return raycastTarget_; }
    // Found as a Graphic on the UI system's walk.
    Graphic* AsGraphic() override { return this; }

    // Plain white, for graphics without a picture; shared while anything holds it.
    static TexturePtr WhiteTexture();

protected:
    void MarkDirty() { dirty_ = true; }
    // The built mesh, for changes that need no rebuild (recolouring); null when it is due
    // for a rebuild anyway.
    UiMesh* BuiltMesh() { return dirty_ ? nullptr : &mesh_; }
    // Fills `mesh` (already cleared) for a rectangle in local units around the pivot.
    virtual void BuildMesh(UiMesh& mesh, const UiRect& rect) = 0;
    // What every vertex is multiplied by when drawn.
    virtual glm::vec4 VertexTint() const { return color_ * tint_; }
    virtual void OnColorChanged() {}
    // True when something outside the graphic's own setters changed what it shows.
    virtual bool MeshOutdated() const { return false; }

private:
    UiMesh mesh_;
    bool dirty_ = true;
    glm::vec2 builtSize_{-1.0f};
    glm::vec2 builtPivot_{-1.0f};
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    bool raycastTarget_ = false;
};

}  // namespace hr
