/*
 * Ties a material to the mesh found on the same object and lists woken renderers for the frame
 * loop to walk. The material may be shared or private: GetMaterial clones it once, and
 * SetSharedMaterial drops back to sharing. The mesh is looked up on each call, so a changed filter
 * takes effect at once.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_registry.h"

namespace hr {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

MeshRenderer::MeshRenderer() : MeshRenderer(nullptr) {}

MeshRenderer::MeshRenderer(MaterialPtr material) : material_(std::move(material)) {}

// ownMaterial_ and registryIndex_ keep their defaults: the copy owns no material and is not yet
// listed.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf<MeshRenderer>(other), material_(other.material_), visible_(other.visible_) {}

MeshRenderer::~MeshRenderer() {
    RendererRegistry::Remove(Registry(), *this);
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    material_ = std::move(material);
    // Clearing the flag makes the next GetMaterial clone again, so writes do not reach other users
    // of this material.
    ownMaterial_ = false;
}

Material& MeshRenderer::GetMaterial() {
    if (!ownMaterial_) {
        // With no material set there is nothing to clone, so a default white one is made.
        material_ = material_ ? std::make_shared<Material>(*material_) : Material::Make();
        ownMaterial_ = true;
    }
    return *material_;
}

MeshFilter* MeshRenderer::Filter() const {
    return gameObject().GetComponent<MeshFilter>();
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = transform();
    const MeshFilter* filter = Filter();
    if (filter == nullptr || !filter->GetMesh()) {
        return Bounds{t.Position(), glm::vec3(0.0f)};
    }
    return TransformBounds(filter->GetMesh()->LocalBounds(), t.LocalToWorldMatrix());
}

void MeshRenderer::Awake() {
    RendererRegistry::Add(Registry(), *this);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Registry();
}

}  // namespace hr
