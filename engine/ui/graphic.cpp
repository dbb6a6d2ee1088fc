/*
 * Builds UI geometry, caches it per graphic and appends it to a shared draw list. Mesh rebuilds
 * the cached triangles through BuildMesh only when something they depend on has changed. AppendTo
 * then moves them to canvas units, applies the tint, and either copies them whole or clips them
 * triangle by triangle. Segments in the mesh and commands in the list both stand for runs of
 * indices with one texture, so their order is the drawing order.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/transform.h"
#include "engine/ui/ui_math.h"

namespace hr {
namespace {

// Extends the last command when the texture matches and its indices end exactly where the next
// ones will go; otherwise it starts a new one. Call it before adding indices, then add their
// number to indexCount. The reference is valid only until the next command is pushed.
UiDrawCommand& CommandFor(UiDrawList& list, const Texture2D* texture) {
    const auto next = static_cast<std::uint32_t>(list.indices.size());
    if (!list.commands.empty()) {
        UiDrawCommand& last = list.commands.back();
        if (last.texture == texture && last.firstIndex + last.indexCount == next) {
            return last;
        }
    }
    list.commands.push_back({texture, next, 0});
    return list.commands.back();
}

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            a.color + (b.color - a.color) * t};
}

// Sutherland-Hodgman against the four sides of `clip`; a triangle grows to at most 7 corners.
constexpr std::size_t MAX_POLY = 10;
// Clips in place and returns the new corner count, 0 when nothing is left. Each side's result is
// the input for the next, in the order left, right, bottom, top. Points exactly on a side count as
// inside.
std::size_t ClipPolygon(std::array<UiVertex, MAX_POLY>& poly, std::size_t count,
                        const UiRect& clip) {
    std::array<UiVertex, MAX_POLY> out;
    const glm::vec2 lo = clip.min;
    const glm::vec2 hi = clip.Max();
    for (int side = 0; side < 4 && count > 0; ++side) {
        const int axis = side / 2;
        const bool keepAbove = side % 2 == 0;
        const float bound = keepAbove ? lo[axis] : hi[axis];
        const auto inside = [&](const UiVertex& v) {
            return keepAbove ? v.position[axis] >= bound : v.position[axis] <= bound;
        };
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const UiVertex& cur = poly[i];
            const UiVertex& prev = poly[(i + count - 1) % count];
            const bool curIn = inside(cur);
            const bool prevIn = inside(prev);
            if (curIn != prevIn) {
                // The edge crosses the side here, so its two ends differ on this axis and the
                // divisor is not zero. With the bound at 10, prev at 4 and cur at 16, t is 6 / 12
                // = 0.5.
                const float t =
                    (bound - prev.position[axis]) / (cur.position[axis] - prev.position[axis]);
                out[n++] = Lerp(prev, cur, t);
            }
            if (curIn) {
                out[n++] = cur;
            }
        }
        std::copy_n(out.begin(), n, poly.begin());
        count = n;
    }
    return count;
}

}  // namespace

void UiMesh::Clear() {
    vertices.clear();
    indices.clear();
    segments.clear();
    // Inverted bounds, so the first Grow sets both ends to its point.
    boundsMin = glm::vec2(std::numeric_limits<float>::max());
    boundsMax = glm::vec2(std::numeric_limits<float>::lowest());
}

// Has to run before the indices are pushed, because a new segment takes the current index count as
// its start.
void UiMesh::Use(const Texture2D* texture, std::uint32_t indexCount) {
    if (segments.empty() || segments.back().texture != texture) {
        segments.push_back({texture, static_cast<std::uint32_t>(indices.size()), 0});
    }
    segments.back().indexCount += indexCount;
}

void UiMesh::Grow(glm::vec2 p) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
}

void UiMesh::AddQuad(const Texture2D* texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv,
                     glm::vec4 color) {
    Use(texture, 6);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Corners run counter-clockwise from the bottom-left, and the two triangles share the diagonal
    // from `min` to `max`.
    vertices.push_back({min, {uv.x, uv.y}, color});
    vertices.push_back({{max.x, min.y}, {uv.z, uv.y}, color});
    vertices.push_back({max, {uv.z, uv.w}, color});
    vertices.push_back({{min.x, max.y}, {uv.x, uv.w}, color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(base + i);
    }
    Grow(min);
    Grow(max);
}

void UiMesh::AddFan(const Texture2D* texture, const UiVertex* fan, std::size_t count) {
    if (count < 3) {
        return;
    }
    // A polygon of n corners gives n - 2 triangles: five corners make three triangles and nine
    // indices. Fewer than three corners add nothing.
    Use(texture, static_cast<std::uint32_t>((count - 2) * 3));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        vertices.push_back(fan[i]);
        Grow(fan[i].position);
    }
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

Graphic::Graphic(const Graphic& other)
    : UiBehaviour(other),
      color_(other.color_),
      tint_(other.tint_),
      raycastTarget_(other.raycastTarget_) {}

// Does not mark the mesh dirty, since by default the colour is applied at draw time through
// VertexTint. A graphic that bakes its colour into the vertices has to react in OnColorChanged.
void Graphic::SetColor(glm::vec4 color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    OnColorChanged();
}

TexturePtr Graphic::WhiteTexture() {
    // A weak pointer does not keep the texture alive. Whoever puts it in a mesh must hold the
    // returned pointer, because segments store only a bare one.
    static std::weak_ptr<Texture2D> shared;
    if (auto t = shared.lock()) {
        return t;
    }
    auto t = std::make_shared<Texture2D>(4, 4, glm::u8vec4(255));
    t->SetFilter(FilterMode::Nearest);
    t->SetWrap(WrapMode::Clamp);
    shared = t;
    return t;
}

const UiMesh& Graphic::Mesh() {
    const RectTransform& rt = rectTransform();
    const glm::vec2 size = rt.LaidOutSize();
    const glm::vec2 pivot = rt.Pivot();
    // Position, rotation and scale are not compared, as the mesh is relative to the pivot and
    // AppendTo applies the transform.
    if (dirty_ || size != builtSize_ || pivot != builtPivot_ || MeshOutdated()) {
        mesh_.Clear();
        // A 200 x 100 rectangle with its pivot at the centre starts at (-100, -50). The dirty flag
        // is cleared afterwards, so a MarkDirty made during BuildMesh is lost.
        BuildMesh(mesh_, UiRect{-pivot * size, size});
        dirty_ = false;
        builtSize_ = size;
        builtPivot_ = pivot;
    }
    return mesh_;
}

void Graphic::AppendTo(UiDrawList& list, const UiRect* clip) {
    const UiMesh& mesh = Mesh();
    const glm::vec4 tint = VertexTint();
    if (mesh.Empty() || tint.a <= 0.0f) {
        return;
    }
    const Affine2 m(transform().LocalToWorldMatrix());
    if (m.Determinant() == 0.0f) {
        return;  // scaled to nothing
    }

    bool whole = true;
    if (clip != nullptr) {
        // All four corners are transformed because a rotated mesh can reach its extremes at any of
        // them.
        const glm::vec2 corners[4] = {
            m.Apply(mesh.boundsMin), m.Apply({mesh.boundsMax.x, mesh.boundsMin.y}),
            m.Apply(mesh.boundsMax), m.Apply({mesh.boundsMin.x, mesh.boundsMax.y})};
        glm::vec2 lo = corners[0];
        glm::vec2 hi = corners[0];
        for (const glm::vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        const glm::vec2 clo = clip->min;
        const glm::vec2 chi = clip->Max();
        if (hi.x <= clo.x || hi.y <= clo.y || lo.x >= chi.x || lo.y >= chi.y) {
            return;  // all outside
        }
        // Only this branch can make `whole` false, so the clipping path below always has a clip.
        // The box around a rotated mesh may stick out when the triangles do not; they then pass
        // through clipping unchanged.
        whole = lo.x >= clo.x && lo.y >= clo.y && hi.x <= chi.x && hi.y <= chi.y;
    }

    if (whole) {
        // Sized once and written through pointers: this loop is most of a frame's UI cost.
        const std::size_t base = list.vertices.size();
        const std::size_t count = mesh.vertices.size();
        list.vertices.resize(base + count);
        const UiVertex* src = mesh.vertices.data();
        UiVertex* dst = list.vertices.data() + base;
        const Affine2 t = m;
        if (tint == glm::vec4(1.0f)) {
            for (std::size_t i = 0; i < count; ++i) {
                dst[i] = {t.Apply(src[i].position), src[i].uv, src[i].color};
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                dst[i] = {t.Apply(src[i].position), src[i].uv, src[i].color * tint};
            }
        }
        // Mesh indices count from the mesh's own first vertex. If the list already held 40
        // vertices, index 3 becomes 43.
        const auto offset = static_cast<std::uint32_t>(base);
        for (const UiMeshSegment& seg : mesh.segments) {
            UiDrawCommand& cmd = CommandFor(list, seg.texture);
            const std::size_t first = list.indices.size();
            list.indices.resize(first + seg.indexCount);
            const std::uint32_t* idx = mesh.indices.data() + seg.firstIndex;
            std::uint32_t* out = list.indices.data() + first;
            const std::uint32_t n = seg.indexCount;
            for (std::uint32_t i = 0; i < n; ++i) {
                out[i] = offset + idx[i];
            }
            cmd.indexCount += seg.indexCount;
        }
        return;
    }

    // Straddles the mask: clip triangle by triangle.
    for (const UiMeshSegment& seg : mesh.segments) {
        for (std::uint32_t i = 0; i + 2 < seg.indexCount; i += 3) {
            std::array<UiVertex, MAX_POLY> poly;
            for (std::uint32_t k = 0; k < 3; ++k) {
                const UiVertex& v = mesh.vertices[mesh.indices[seg.firstIndex + i + k]];
                // Positions are transformed before clipping because the clip rectangle is in
                // canvas units.
                poly[k] = {m.Apply(v.position), v.uv, v.color * tint};
            }
            const std::size_t n = ClipPolygon(poly, 3, *clip);
            if (n < 3) {
                continue;
            }
            UiDrawCommand& cmd = CommandFor(list, seg.texture);
            // Each clipped triangle gets its own vertices, as cut corners cannot be shared with
            // its neighbours, and its remains are drawn as a fan from the first corner.
            const auto base = static_cast<std::uint32_t>(list.vertices.size());
            for (std::size_t k = 0; k < n; ++k) {
                list.vertices.push_back(poly[k]);
            }
            for (std::uint32_t k = 1; k + 1 < n; ++k) {
                list.indices.push_back(base);
                list.indices.push_back(base + k);
                list.indices.push_back(base + k + 1);
            }
            cmd.indexCount += static_cast<std::uint32_t>((n - 2) * 3);
        }
    }
}

}  // namespace hr
