/*
 * Holds GPU handles in one shared queue, each tagged with its context, until that context takes
 * them or is retired. Nothing here locks, so calls have to stay on one thread.
 */
#include "engine/render/gpu_release.h"

#include <algorithm>

namespace hr {
namespace {
std::vector<GpuRelease>& Queue() {
    static std::vector<GpuRelease> queue;
    return queue;
}
std::uint32_t lastContext = 0;
std::vector<std::uint32_t>& Retired() {
    static std::vector<std::uint32_t> retired;
    return retired;
}
}  // namespace

void QueueGpuRelease(GpuObjectKind kind, std::uint32_t handle, std::uint32_t context) {
    const auto& retired = Retired();
    if (handle != 0 && context != 0 &&
        std::find(retired.begin(), retired.end(), context) == retired.end()) {
        Queue().push_back({kind, handle, context});
    }
}

std::vector<GpuRelease> TakeGpuReleases(std::uint32_t context) {
    std::vector<GpuRelease> out;
    auto& q = Queue();
    // Entries of other contexts move to the front and stay queued; the tail is handed out in the
    // order it was queued.
    auto split = std::stable_partition(q.begin(), q.end(),
                                       [&](const GpuRelease& r) { return r.context != context; });
    out.assign(split, q.end());
    q.erase(split, q.end());
    return out;
}

std::uint32_t NextGpuContextId() {
    // The first id is 1, which leaves 0 to mean no context in QueueGpuRelease.
    return ++lastContext;
}

void RetireGpuContext(std::uint32_t context) {
    Retired().push_back(context);
    std::erase_if(Queue(), [&](const GpuRelease& r) { return r.context == context; });
}

}  // namespace hr
