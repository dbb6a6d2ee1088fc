#pragma once

#include <cstdint>
#include <vector>

namespace hr {

// GPU objects whose owners (textures, meshes) went away. Owners cannot call GL themselves,
// so they queue the handle and the renderer of that context deletes it on its next frame.
enum class GpuObjectKind { Texture, Buffer, VertexArray };

// One GL object waiting to be deleted by its context's renderer.
struct GpuRelease {
    // Which GL delete call it needs.
    GpuObjectKind kind;
    // The GL name.
    std::uint32_t handle;
    // The context that made it (NextGpuContextId).
    std::uint32_t context;
};

// Queues `handle` for deletion by `context`'s renderer; any thread may call it.
void QueueGpuRelease(GpuObjectKind kind, std::uint32_t handle, std::uint32_t context);
// Removes and returns the entries of `context`.
std::vector<GpuRelease> TakeGpuReleases(std::uint32_t context);
// A fresh id for a new GL context; handles of older contexts are never reused.
std::uint32_t NextGpuContextId();
// Marks a context destroyed: what was queued for it is forgotten and later releases of its
// handles are ignored (they died with it).
void RetireGpuContext(std::uint32_t context);

}  // namespace hr
