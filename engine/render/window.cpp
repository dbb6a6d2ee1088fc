#include "engine/render/window.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/sdl_input.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"

namespace hr {
namespace {
constexpr double FRAME_CAP_SECONDS = 1.0 / 60.0;
constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr float MAX_STEP = 0.1f;
// Presents measured before deciding whether vsync really holds the pace.
constexpr int VSYNC_PROBE_FRAMES = 30;

double Seconds(std::uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

#if defined(__SANITIZE_ADDRESS__)
#define HR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HR_LEAK_CHECKED 1
#endif
#endif

// Under the leak checker only: Mesa's drivers lose some memory of their own when they are
// unloaded as the display closes, and an unloaded library cannot be named in the report (so
// no suppression can match it). Kept loaded to the end, that memory stays reachable and the
// report holds only what could be ours. (A driver then reads its settings, such as
// MESA_GL_VERSION_OVERRIDE, once per process rather than once per window.)
void KeepGlDriversLoaded() {
#ifdef HR_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

namespace {
bool Drawless(const char* driver) {
    return driver != nullptr &&
           (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}
bool EnvSet(const char* name) {
    const char* v = SDL_getenv(name);
    return v != nullptr && *v != '\0';
}

// Starts SDL video on a real display. SDL falls back to drawing nowhere when it finds none;
// that is only wanted when asked for by name (SDL_VIDEODRIVER=offscreen for pictures on a
// machine without a display).
bool StartVideo(std::string& error) {
    const bool named = EnvSet("SDL_VIDEODRIVER");
    const bool displaySet = EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
    // A display that is set but refused one connection (a busy X server) gets a few more tries.
    const int attempts = displaySet && !named ? 3 : 1;
    for (int i = 0; i < attempts; ++i) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display available (") + SDL_GetError() + ")";
            return false;
        }
        if (named || !Drawless(SDL_GetCurrentVideoDriver())) {
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(50);
    }
    error = "no display available (set DISPLAY, or SDL_VIDEODRIVER=offscreen to draw unseen)";
    return false;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!StartVideo(error)) {
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1), flags);
    if (w->window_ == nullptr) {
        error = std::string("could not open a window with OpenGL (") + SDL_GetError() + ")";
        return nullptr;
    }
    KeepGlDriversLoaded();  // the window's visual already started the driver
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        error = std::string("OpenGL 3.3 core is not available (") + SDL_GetError() + ")";
        return nullptr;
    }
    KeepGlDriversLoaded();
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core is not available (the driver offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        return nullptr;
    }
    w->vsyncWanted_ = options.vsync;
    if (options.vsync) {
        w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        w->capFrames_ = !w->vsync_;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    w->useWindowInput_ = options.useWindowInput;
    try {
        w->renderer_ = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        error = std::string("the renderer could not start: ") + e.what();
        return nullptr;
    }
    w->RefreshSizes();
    return w;
}

Window::~Window() {
    Detach();
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Attach(World& world) {
    Detach();
    world_ = &world;
    world.GetOrAddSystem<RenderSystem>().SetRenderer(renderer_.get());
    if (useWindowInput_) {
        auto input = std::make_unique<SdlInput>();
        const Uint32 flags = SDL_GetWindowFlags(window_);
        input->SetFocused((flags & SDL_WINDOW_INPUT_FOCUS) != 0 ||
                          SDL_GetKeyboardFocus() == nullptr);
        input->SetMinimized((flags & SDL_WINDOW_MINIMIZED) != 0);
        Input::Install(world, std::move(input));
    }
    RefreshSizes();
}

void Window::Detach() {
    if (world_ == nullptr) {
        return;
    }
    if (auto* system = world_->GetSystem<RenderSystem>();
        system != nullptr && system->GetRenderer() == renderer_.get()) {
        system->SetRenderer(nullptr);
    }
    world_ = nullptr;
}

SdlInput* Window::WindowInput() const {
    // Looked up each time: Input::Install may have replaced (and freed) the window's input.
    if (world_ == nullptr || !useWindowInput_) {
        return nullptr;
    }
    return dynamic_cast<SdlInput*>(Input::Backend(*world_));
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

bool Window::Fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("full screen is not available: ") + SDL_GetError());
    }
    RefreshSizes();
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    RefreshSizes();
}

void Window::RefreshSizes() {
    const glm::ivec2 drawable = glm::max(DrawableSize(), glm::ivec2(1));
    if (world_ != nullptr &&
        (world_->ScreenWidth() != drawable.x || world_->ScreenHeight() != drawable.y)) {
        world_->SetScreenSize(drawable.x, drawable.y);
    }
    if (SdlInput* input = WindowInput()) {
        input->SetSizes(glm::max(WindowSize(), glm::ivec2(1)), drawable);
    }
}

bool Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closed_ = true;
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    RefreshSizes();
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                    ToggleFullscreen();
                }
                break;
            default:
                break;
        }
        if (SdlInput* input = WindowInput()) {
            input->Feed(event);
        }
    }
    minimized_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
    RefreshSizes();
    return !closed_;
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (vsyncWanted_ && vsync_ && !capFrames_) {
        // Some servers accept a swap interval and still return at once; hold 60 fps then.
        if (presents_ == 0) {
            firstPresent_ = now;
        } else if (presents_ == VSYNC_PROBE_FRAMES) {
            const double perFrame = Seconds(now - firstPresent_) / VSYNC_PROBE_FRAMES;
            capFrames_ = perFrame < FRAME_CAP_SECONDS * 0.5;
        }
        ++presents_;
    }
    if (capFrames_ && lastPresent_ != 0) {
        const double elapsed = Seconds(now - lastPresent_);
        if (elapsed < FRAME_CAP_SECONDS) {
            SDL_Delay(static_cast<Uint32>((FRAME_CAP_SECONDS - elapsed) * 1000.0));
            // Spin the last fraction of a millisecond for an even pace.
            while (Seconds(SDL_GetPerformanceCounter() - lastPresent_) < FRAME_CAP_SECONDS) {
            }
            now = SDL_GetPerformanceCounter();
        }
    }
    lastPresent_ = now;
}

int RunWindowed(World& world, const WindowOptions& options) {
    std::string error;
    WindowOptions opened = options;
    if (!options.screenshotPath.empty()) {
        // Repeatable pictures want every frame drawn as fast as it comes.
        opened.vsync = false;
    }
    std::unique_ptr<Window> window = Window::Open(opened, error);
    if (!window) {
        Log::Error("Highrise cannot start its window: " + error);
        return 1;
    }
    window->Attach(world);

    if (!options.screenshotPath.empty()) {
        const int frames = std::max(options.frames, 1);
        TexturePtr last;
        for (int i = 0; i < frames; ++i) {
            window->PumpEvents();
            if (options.beforeFrame) {
                options.beforeFrame(world);
            }
            world.Step(options.frameTime ? options.frameTime(world, FIXED_STEP) : FIXED_STEP);
            if (options.afterFrame) {
                options.afterFrame(world);
            }
            if (i == frames - 1) {
                last = CaptureScreen();
            }
            window->Present();
        }
        window->Detach();
        if (!last) {
            Log::Error("nothing was drawn to save as " + options.screenshotPath);
            return 1;
        }
        return SavePng(options.screenshotPath, *last) ? 0 : 1;
    }

    std::uint64_t previous = SDL_GetPerformanceCounter();
    while (window->PumpEvents() && !world.QuitRequested()) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(Seconds(now - previous));
        previous = now;
        if (window->Minimized()) {
            // The game clock stands still while nobody can see it.
            dt = 0.0f;
        }
        dt = std::clamp(dt, 0.0f, MAX_STEP);
        if (options.beforeFrame) {
            options.beforeFrame(world);
        }
        world.Step(options.frameTime ? options.frameTime(world, dt) : dt);
        if (options.afterFrame) {
            options.afterFrame(world);
        }
        if (window->Minimized()) {
            SDL_Delay(50);
            previous = SDL_GetPerformanceCounter();
        } else {
            window->Present();
        }
    }
    window->Detach();
    return 0;
}

}  // namespace hr
