#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/texture.h"

namespace hr {

class Camera;
class UiDrawList;
class World;

// What the last frame drew, for benchmarks and tests.
struct RenderStats {
    // GL draw calls made.
    int drawCalls = 0;
    // Mesh renderers drawn.
    int meshesDrawn = 0;
    // Sprite renderers drawn.
    int spritesDrawn = 0;
    // Renderers left out as outside the view.
    int culled = 0;
    // UI draw commands drawn.
    int uiCommands = 0;
};

// Draws a world through its main camera with the GL 3.3 context that is current when it is
// made. One renderer per context; it must be destroyed while that context is still current.
class Renderer {
public:
    // Sets up shaders and state on the current GL context.
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Scene through Camera::Main(world), then `ui` over it, into a viewport of the world's
    // screen size.
    void DrawFrame(World& world, const UiDrawList* ui);
    // The back buffer, rows bottom-first.
    TexturePtr ReadBackBuffer(int width, int height) const;

    // What the last DrawFrame drew.
    const RenderStats& LastStats() const { return stats_; }
    // The id this renderer's context got from NextGpuContextId.
    std::uint32_t ContextId() const { return contextId_; }
    // Frames drawn so far.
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
