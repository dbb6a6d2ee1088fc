#pragma once

#include <cstdint>
#include <vector>

namespace hr {

// GPU objects whose owners (textures, meshes) went away. Owners cannot call GL themselves,
// so they queue the handle and the renderer of that context deletes it on its next frame.
enum class GpuObjectKind { Texture, Buffer, VertexArray };

struct GpuRelease {
    GpuObjectKind kind;
    std::uint32_t handle;
    std::uint32_t context;
};

void QueueGpuRelease(GpuObjectKind kind, std::uint32_t handle, std::uint32_t context);
// Removes and returns the entries of `context`.
std::vector<GpuRelease> TakeGpuReleases(std::uint32_t context);
// A fresh id for a new GL context; handles of older contexts are never reused.
std::uint32_t NextGpuContextId();
// Marks a context destroyed: what was queued for it is forgotten and later releases of its
// handles are ignored (they died with it).
void RetireGpuContext(std::uint32_t context);

}  // namespace hr
