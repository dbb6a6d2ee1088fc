/*
 * Holds triangle geometry, given whole or built as quads from the sides of a box, with the local
 * bounds around it. SetData and AddFace both keep positions, normals and uvs equally long, refresh
 * the bounds and raise the revision, which tells the renderer when to upload again. GPU handles
 * are not freed here but queued with the id of their context.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/render/gpu_release.h"

namespace hr {
namespace {
struct FaceFrame {
    glm::vec3 normal;
    glm::vec3 u;  // right, as seen from outside
    glm::vec3 v;  // up, as seen from outside
};

// In each frame u runs right and v up as seen from outside, so AddFace can use one corner order
// for all faces. Negating a single axis would mirror the texture and turn the winding inward.
FaceFrame FrameOf(BoxFace face) {
    switch (face) {
        case BoxFace::Right:
            return {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
        case BoxFace::Left:
            return {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
        case BoxFace::Top:
            return {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
        case BoxFace::Bottom:
            return {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
        case BoxFace::Front:
            return {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
        case BoxFace::Back:
            return {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
    }
    return {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
}

constexpr BoxFace ALL_FACES[] = {BoxFace::Right,  BoxFace::Left,  BoxFace::Top,
                                 BoxFace::Bottom, BoxFace::Front, BoxFace::Back};
}  // namespace

// The GPU handles keep their defaults: if they were copied, both destructors would queue the same
// objects. lo_ and hi_ must come along, since a later AddFace on the copy extends from them.
Mesh::Mesh(const Mesh& other)
    : positions_(other.positions_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      indices_(other.indices_),
      bounds_(other.bounds_),
      lo_(other.lo_),
      hi_(other.hi_) {}

Mesh::~Mesh() {
    QueueGpuRelease(GpuObjectKind::VertexArray, gpuVertexArray, gpuContext);
    QueueGpuRelease(GpuObjectKind::Buffer, gpuVertexBuffer, gpuContext);
    QueueGpuRelease(GpuObjectKind::Buffer, gpuIndexBuffer, gpuContext);
}

void Mesh::SetData(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                   std::vector<glm::vec2> uvs, std::vector<std::uint32_t> indices) {
    // Every check runs before a member is written, so a throw leaves the mesh as it was.
    const std::size_t n = positions.size();
    if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n)) {
        throw std::invalid_argument("Mesh::SetData: normals and uvs must match the positions");
    }
    for (std::uint32_t i : indices) {
        if (i >= n) {
            throw std::invalid_argument("Mesh::SetData: index out of range");
        }
    }
    // An empty list grows to n here and a matching one stays as it is, which lets the renderer
    // read all three lists with one index.
    normals.resize(n, glm::vec3(0.0f, 0.0f, -1.0f));
    uvs.resize(n, glm::vec2(0.0f));
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    uvs_ = std::move(uvs);
    indices_ = std::move(indices);
    RecalculateBounds();
    ++revision_;
}

void Mesh::AddFace(BoxFace face, const Bounds& box) {
    const FaceFrame f = FrameOf(face);
    const glm::vec3 half = box.size * 0.5f;
    // The abs keeps the offset on the face's own side. For Left on a unit box at the origin,
    // dot(normal, half) is -0.5; abs makes it 0.5, so c is (-0.5, 0, 0).
    const glm::vec3 c = box.center + f.normal * glm::abs(glm::dot(f.normal, half));
    const glm::vec3 hu = f.u * glm::abs(glm::dot(f.u, half));
    const glm::vec3 hv = f.v * glm::abs(glm::dot(f.v, half));
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const glm::vec3 corners[4] = {c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        positions_.push_back(corners[i]);
        normals_.push_back(f.normal);
        uvs_.push_back(uv[i]);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices_.push_back(base + i);
    }
    // Only the new corners: a prop of many boxes is built face by face.
    ExtendBounds(base);
    ++revision_;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    ExtendBounds(0);
}

void Mesh::ExtendBounds(std::size_t first) {
    if (positions_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from 0 forgets the old extremes; a later start relies on lo_ and hi_ already
    // covering the positions before it.
    if (first == 0) {
        lo_ = glm::vec3(std::numeric_limits<float>::max());
        hi_ = glm::vec3(std::numeric_limits<float>::lowest());
    }
    for (std::size_t i = first; i < positions_.size(); ++i) {
        lo_ = glm::min(lo_, positions_[i]);
        hi_ = glm::max(hi_, positions_[i]);
    }
    bounds_ = Bounds{(lo_ + hi_) * 0.5f, hi_ - lo_};
}

std::shared_ptr<Mesh> Mesh::Box() {
    return Box(Bounds{{}, glm::vec3(1.0f)});
}

std::shared_ptr<Mesh> Mesh::Box(const Bounds& box) {
    auto mesh = std::make_shared<Mesh>();
    for (BoxFace face : ALL_FACES) {
        mesh->AddFace(face, box);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto mesh = std::make_shared<Mesh>();
    // The front face of a zero-depth box is the quad in the XY plane.
    mesh->AddFace(BoxFace::Front, Bounds{{}, glm::vec3(1.0f, 1.0f, 0.0f)});
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Face(BoxFace face, const Bounds& box) {
    auto mesh = std::make_shared<Mesh>();
    mesh->AddFace(face, box);
    return mesh;
}

glm::vec3 Mesh::FaceNormal(BoxFace face) {
    return FrameOf(face).normal;
}

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.0f));
    const glm::vec3 h = local.size * 0.5f;
    // Extent of a transformed box: sum of the absolute axis columns scaled by the half size.
    glm::vec3 e(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // Only the axis columns count, so translation moves the centre and not the size. A unit
        // box turned 45 degrees about Z gets e = (0.707, 0.707, 0.5), hence size (1.414, 1.414,
        // 1).
        e += glm::abs(glm::vec3(m[axis])) * h[axis];
    }
    return Bounds{c, e * 2.0f};
}

}  // namespace hr
