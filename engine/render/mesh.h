#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace hr {

// The six faces of a box, named by the side they face. The frame is left-handed: +X right,
// +Y up, +Z away from the viewer, so Front faces the camera of a default scene.
enum class BoxFace { Right, Left, Top, Bottom, Front, Back };

// Triangles with per-vertex normals and UVs. Every face made by the builders spans UV 0..1,
// left to right and bottom to top as seen from outside, so facade textures line up.
class Mesh {
public:
    // An empty mesh; fill it with SetData or AddFace.
    Mesh() = default;
    // Copies the geometry; the copy gets its own GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    // Vertex positions in the mesh's own space.
    const std::vector<glm::vec3>& Positions() const { return positions_; }
    // One unit normal per vertex, or none.
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    // One texture coordinate per vertex, or none.
    const std::vector<glm::vec2>& Uvs() const { return uvs_; }
    // Three per triangle, into the vertex lists.
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    // Replaces the geometry; normals and uvs must be empty or match the positions.
    void SetData(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                 std::vector<glm::vec2> uvs, std::vector<std::uint32_t> indices);
    // Appends one face of `box` (four vertices, two triangles).
    void AddFace(BoxFace face, const Bounds& box);

    // The box around every position.
    Bounds LocalBounds() const { return bounds_; }
    // Grows with every change; the renderer re-uploads when it moves.
    std::uint64_t Revision() const { return revision_; }

    // A unit cube centred on the origin.
    static std::shared_ptr<Mesh> Box();
    // A box of the given centre and size.
    static std::shared_ptr<Mesh> Box(const Bounds& box);
    // A unit quad in the XY plane facing -Z (towards a default camera).
    static std::shared_ptr<Mesh> Quad();
    // One face of `box` alone, for objects that give each side its own renderer.
    static std::shared_ptr<Mesh> Face(BoxFace face,
                                      const Bounds& box = Bounds{{}, glm::vec3(1.0f)});
    // The outward normal of a box face.
    static glm::vec3 FaceNormal(BoxFace face);

    // The GPU side belongs to the renderer; it keeps its handles here.
    // The GL vertex array that binds the two buffers.
    std::uint32_t gpuVertexArray = 0;
    // The GL buffer of the vertices.
    std::uint32_t gpuVertexBuffer = 0;
    // The GL buffer of the indices.
    std::uint32_t gpuIndexBuffer = 0;
    // The Revision that the GPU buffers hold.
    std::uint64_t gpuRevision = 0;
    // Which GL context made the buffers.
    std::uint32_t gpuContext = 0;

private:
    void RecalculateBounds();
    // Grows the bounds by the positions from `first` on (a face just added).
    void ExtendBounds(std::size_t first);

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    // The corners the bounds were made from, so that adding faces one by one gives exactly
    // the bounds a full recalculation would.
    glm::vec3 lo_{0.0f};
    glm::vec3 hi_{0.0f};
    std::uint64_t revision_ = 1;
};

// Meshes are shared between filters and colliders.
using MeshPtr = std::shared_ptr<Mesh>;

// World-space box around `local` after `localToWorld`.
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

}  // namespace hr
