#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/texture.h"

namespace hr {

class Camera;
class UiDrawList;
class World;

struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int spritesDrawn = 0;
    int culled = 0;
    int uiCommands = 0;
};

// Draws a world through its main camera with the GL 3.3 context that is current when it is
// made. One renderer per context; it must be destroyed while that context is still current.
class Renderer {
public:
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Scene through Camera::Main(world), then `ui` over it, into a viewport of the world's
    // screen size.
    void DrawFrame(World& world, const UiDrawList* ui);
    // The back buffer, rows bottom-first.
    TexturePtr ReadBackBuffer(int width, int height) const;

    const RenderStats& LastStats() const { return stats_; }
    std::uint32_t ContextId() const { return contextId_; }
    std::uint64_t FramesDrawn() const { return frames_; }

    // The renderer of the open window, or null when headless.
    static Renderer* Active();

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    RenderStats stats_;
    std::uint32_t contextId_ = 0;
    std::uint64_t frames_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};

}  // namespace hr
