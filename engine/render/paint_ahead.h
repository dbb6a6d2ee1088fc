#pragma once

#include <thread>
#include <vector>

#include "engine/render/texture.h"

namespace hr {

// Paints deferred textures on a worker thread while the frame thread goes on (opening the
// window), so the first frames find them ready. A texture the frame thread needs before the
// worker gets to it is painted there instead. Destroying it waits for the worker.
class PaintAhead {
public:
    // Starts the worker on `textures`, in their order.
    explicit PaintAhead(std::vector<TexturePtr> textures);
    PaintAhead(const PaintAhead&) = delete;
    PaintAhead& operator=(const PaintAhead&) = delete;
    ~PaintAhead();

private:
    std::thread worker_;
};

}  // namespace hr
