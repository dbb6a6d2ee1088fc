#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace hr {

class MeshFilter;

// Draws the MeshFilter's mesh of its object with a material.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    // A renderer without a material yet; GetMaterial makes a white one.
    MeshRenderer();
    // A renderer that draws with the shared `material`.
    explicit MeshRenderer(MaterialPtr material);
    // A copy shares the original's current material; its own GetMaterial copies again.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;
    // Joins the renderers that are drawn.
    void Awake() override;

    // The material, possibly shared with other renderers.
    const MaterialPtr& SharedMaterial() const { return material_; }
    // Draws with `material` from now on, shared; drops an own copy.
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own material: copied from the shared one on the first call, so writes
    // change this renderer only.
    Material& GetMaterial();
    // Whether GetMaterial has made this renderer's own copy.
    bool HasOwnMaterial() const { return ownMaterial_; }

    // Whether it is drawn; an invisible renderer keeps its state.
    bool Visible() const { return visible_; }
    // Shows or hides the renderer.
    void SetVisible(bool visible) { visible_ = visible; }

    // The MeshFilter on the same object, or null.
    MeshFilter* Filter() const;
    // The mesh's bounds in world space; an empty box at the object when there is no mesh.
    Bounds WorldBounds() const;

    // Every live renderer, in creation order (the renderer walks these).
    static const std::vector<MeshRenderer*>& All();

private:
    MaterialPtr material_;
    bool ownMaterial_ = false;
    bool visible_ = true;
    std::size_t registryIndex_ = 0;
    friend struct RendererRegistry;
};

}  // namespace hr
