/*
 * Runs the game on a web page: it makes a WebGL 2 context on the canvas, builds the renderer on
 * it, ties both to a world and steps that world from the browser's animation frames. Open comes
 * first, then Attach, then RunInBrowser, which fills one static loop record that the frame
 * callback reads. The callback refreshes sizes before stepping the world, so a step sees the
 * current canvas size. Context loss stops the stepping, and recovery is left to the page.
 */
#include "engine/render/web_window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/web_input.h"
#include "engine/render/gl.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace hr {
namespace {

constexpr const char* CANVAS = "#canvas";
// Longest step in seconds: after a two-second stall the world advances by 0.1, not 2.
constexpr double MAX_STEP = 0.1;

// The page's part of a lost context (app/web/page.js): it says so, and reloads the page once
// the browser offers a context again.
EM_JS(void, TellPageContextLost, (), {
    if (typeof Module.onContextLost == "function") {
        Module.onContextLost();
    }
});
EM_JS(void, TellPageContextRestored, (), {
    if (typeof Module.onContextRestored == "function") {
        Module.onContextRestored();
    }
});

EM_BOOL OnContextLost(int /*type*/, const void* /*reserved*/, void* /*user*/) {
    Log::Warning("the browser lost the WebGL context; the game waits for it to come back");
    TellPageContextLost();
    // Taken: only then does the browser offer the context again.
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int /*type*/, const void* /*reserved*/, void* /*user*/) {
    TellPageContextRestored();
    return EM_TRUE;
}

// State the C callback reaches through TheLoop. The pointers own nothing, so world and window must
// outlive the loop; a null world means it has stopped.
struct Loop {
    World* world = nullptr;
    WebWindow* window = nullptr;
    std::function<void(World&)> afterFrame;
    double previous = 0.0;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

void Frame(void* /*unused*/) {
    Loop& loop = TheLoop();
    if (loop.world == nullptr) {
        return;
    }
    const double now = emscripten_get_now();
    double dt = (now - loop.previous) / 1000.0;
    // Moved forward before the early return below, so time spent with a lost context is not added
    // to the first step afterwards.
    loop.previous = now;
    if (loop.window->ContextLost()) {
        // Nothing reaches the screen: the game stands still rather than play on unseen.
        return;
    }
    if (loop.window->Hidden()) {
        // The game clock stands still while nobody can see it.
        dt = 0.0;
    }
    loop.window->RefreshSizes();
    loop.world->Step(static_cast<float>(std::clamp(dt, 0.0, MAX_STEP)));
    if (loop.afterFrame) {
        loop.afterFrame(*loop.world);
    }
    if (loop.world->QuitRequested()) {
        // Cleared first, so a further call of this callback returns at the top instead of touching
        // a world that may be gone.
        loop.world = nullptr;
        emscripten_cancel_main_loop();
    }
}

}  // namespace

std::unique_ptr<WebWindow> WebWindow::Open(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(CANVAS, &attributes);
    // Emscripten reports failure as zero or a negative code; valid handles are positive.
    if (context <= 0) {
        error = "this browser offers no WebGL 2 (error " + std::to_string(context) + ")";
        return nullptr;
    }
    std::unique_ptr<WebWindow> w(new WebWindow());
    // Stored before the renderer is built: if that throws, destroying `w` also destroys the
    // context.
    w->context_ = context;
    emscripten_webgl_make_context_current(context);
    try {
        w->renderer_ = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        error = std::string("the renderer could not start: ") + e.what();
        return nullptr;
    }
    w->RefreshSizes();
    emscripten_set_webglcontextlost_callback(CANVAS, nullptr, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(CANVAS, nullptr, EM_TRUE, OnContextRestored);
    return w;
}

WebWindow::~WebWindow() {
    // The world lets go of the renderer before it is destroyed. The renderer then goes while its
    // context is current, and the context goes last.
    Detach();
    emscripten_set_webglcontextlost_callback(CANVAS, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextrestored_callback(CANVAS, nullptr, EM_TRUE, nullptr);
    if (context_ > 0) {
        emscripten_webgl_make_context_current(context_);
        renderer_.reset();
        emscripten_webgl_destroy_context(context_);
    }
}

void WebWindow::Attach(World& world) {
    Detach();
    world_ = &world;
    world.GetOrAddSystem<RenderSystem>().SetRenderer(renderer_.get());
    auto input = std::make_unique<WebInput>();
    // The raw pointer is taken before ownership moves to the input system; RefreshSizes compares
    // it with the installed backend before using it.
    input_ = input.get();
    Input::Install(world, std::move(input));
    RefreshSizes();
}

void WebWindow::Detach() {
    if (world_ == nullptr) {
        return;
    }
    if (auto* system = world_->GetSystem<RenderSystem>()) {
        system->ReleaseRenderer(renderer_.get());
    }
    world_ = nullptr;
    input_ = nullptr;
}

bool WebWindow::ContextLost() const {
    return context_ > 0 && emscripten_is_webgl_context_lost(context_) != 0;
}

// A failed query counts as visible, so the game clock keeps running.
bool WebWindow::Hidden() const {
    EmscriptenVisibilityChangeEvent status;
    return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
           status.hidden != 0;
}

void WebWindow::RefreshSizes() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    cssWidth = std::max(cssWidth, 1.0);
    cssHeight = std::max(cssHeight, 1.0);
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    // A 360 x 640 CSS canvas at ratio 3 gives 1080 x 1920 pixels. The outer max is still needed: 1
    // CSS pixel at ratio 0.25 rounds to 0.
    const glm::ivec2 wanted(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                            std::max(1, static_cast<int>(std::lround(cssHeight * ratio))));
    // Setting a canvas's size clears its drawing buffer even when the size is the same, so it is
    // set only on a change.
    if (wanted != drawable_) {
        emscripten_set_canvas_element_size(CANVAS, wanted.x, wanted.y);
        drawable_ = wanted;
    }
    // Checked apart from the canvas, since a newly attached world can have another size while the
    // canvas has not changed.
    if (world_ != nullptr &&
        (world_->ScreenWidth() != drawable_.x || world_->ScreenHeight() != drawable_.y)) {
        world_->SetScreenSize(drawable_.x, drawable_.y);
    }
    // Looked up each time: Input::Install may have replaced (and freed) the page's input.
    if (world_ != nullptr && input_ != nullptr && Input::Backend(*world_) == input_) {
        input_->SetSizes({static_cast<float>(cssWidth), static_cast<float>(cssHeight)}, drawable_);
        input_->SetHidden(Hidden());
    }
}

void RunInBrowser(World& world, WebWindow& window, std::function<void(World&)> afterFrame) {
    Loop& loop = TheLoop();
    loop.world = &world;
    loop.window = &window;
    loop.afterFrame = std::move(afterFrame);
    // Starting from now keeps the time before this call out of the first step. The caller's stack
    // unwinds normally afterwards, so `world` and `window` must not be locals of a function that
    // returns while the loop runs.
    loop.previous = emscripten_get_now();
    // Paced by the browser (requestAnimationFrame); returns to the page at once.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, EM_FALSE);
}

}  // namespace hr
