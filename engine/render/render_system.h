#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/world.h"

namespace hr {

class Renderer;
class UiDrawList;

// Draws the world in the Render phase when a window has attached a renderer; headless worlds
// keep it too (the UI registers its draw list here either way) and nothing is drawn.
class RenderSystem final : public WorldSystem {
public:
    // Hands over the UI's draw list for this frame; may give null.
    using UiSource = std::function<const UiDrawList*()>;

    // Late in the phase, so systems that prepare drawing (the UI) run first.
    int Order() const override { return 1000; }
    // Draws the frame through the window's renderer; nothing when headless.
    void Render(World& world) override;

    // The UI layer hands its draw list here; it is drawn over the scene each frame.
    void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
    // This frame's UI draw list, or null when there is none.
    const UiDrawList* CurrentUi() const;

    // Set by the window that owns the renderer; null when headless.
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    // The window's renderer, or null when headless.
    Renderer* GetRenderer() const { return renderer_; }
    // Lets go of `renderer` when it is the one drawing (a window leaving this world).
    void ReleaseRenderer(const Renderer* renderer) {
        if (renderer_ == renderer) {
            renderer_ = nullptr;
        }
    }
    // Whether a window draws this world.
    bool HasWindow() const { return renderer_ != nullptr; }
    // Frames drawn through a renderer so far.
    std::uint64_t FramesDrawn() const { return framesDrawn_; }

private:
    UiSource uiSource_;
    Renderer* renderer_ = nullptr;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace hr
