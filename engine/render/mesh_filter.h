#pragma once

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace hr {

// Holds the mesh a MeshRenderer on the same object draws (and colliders fit to).
class MeshFilter : public ComponentOf<MeshFilter> {
public:
    MeshFilter() = default;
    // Holds `mesh`.
    explicit MeshFilter(MeshPtr mesh) : mesh_(std::move(mesh)) {}

    // The mesh, shared; null when none is set.
    const MeshPtr& GetMesh() const { return mesh_; }
    // Sets the mesh; null for none.
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

private:
    MeshPtr mesh_;
};

}  // namespace hr
