#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace hr {

class Renderer;
class WebInput;
class World;

// The browser build's window: a WebGL 2 context on the page's canvas (#canvas), whose drawing
// buffer follows the canvas's CSS size at the device pixel ratio, and the renderer that draws
// into it. The page presents each frame itself when the frame's callback returns. When the
// browser loses the context the page is told (Module.onContextLost, which says so on the
// page) and, once the browser offers it again, Module.onContextRestored (which reloads the
// page: the game's GPU objects are not rebuilt in place).
class WebWindow {
public:
    // Null, with the reason in `error`, when the page cannot give a WebGL 2 context.
    static std::unique_ptr<WebWindow> Open(std::string& error);
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;
    ~WebWindow();

    // Draws `world` from now on, feeds it the page's input and keeps its screen size current.
    // The world must outlive the attachment.
    void Attach(World& world);
    // Stops drawing the attached world; its input source stays installed.
    void Detach();

    // Brings the drawing buffer and the world's screen size to the canvas's size now.
    void RefreshSizes();
    // The drawing buffer in pixels.
    glm::ivec2 DrawableSize() const { return drawable_; }
    // The page is hidden (another tab, a locked phone).
    bool Hidden() const;
    // The renderer drawing into the canvas; owned by the window.
    Renderer& GetRenderer() { return *renderer_; }
    // The browser took the WebGL context away (a GPU reset, too many contexts): nothing can be
    // drawn until the page is loaded again.
    bool ContextLost() const;

private:
    WebWindow() = default;

    int context_ = 0;
    std::unique_ptr<Renderer> renderer_;
    World* world_ = nullptr;
    WebInput* input_ = nullptr;  // owned by the world's input system while attached
    glm::ivec2 drawable_{0};
};

// The browser's frame loop for `world` drawn in `window`: one step per animation frame with
// the real frame time (at most 0.1 s), none while the page is hidden. `afterFrame` runs after
// each step. Returns at once; the page calls the frames from then on, until the world asks to
// quit (a page cannot close itself: the loop just stops).
void RunInBrowser(World& world, WebWindow& window, std::function<void(World&)> afterFrame = {});

}  // namespace hr
