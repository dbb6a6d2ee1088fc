/*
 * Opens an SDL window with an OpenGL 3.3 core context and runs a World in it, either live until it
 * is closed or for a fixed number of frames that end in a saved picture. Open builds things in a
 * strict order: video, placement plan, window, context, renderer; the destructor undoes them in
 * reverse. Attach hands the renderer, the full screen switch and, if wanted, an input source to
 * the world, and Detach takes back the renderer and the switch. Each frame goes through
 * PumpEvents, World::Step and then Present, which also keeps the pace. RefreshSizes and
 * NoteNormalPlace keep the sizes and the remembered place up to date as events arrive.
 */
#include "engine/render/window.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/full_screen.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/sdl_input.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"

namespace hr {
namespace {
// The shortest time between two presents while Present holds the pace itself, about 16.7 ms.
constexpr double FRAME_CAP_SECONDS = 1.0 / 60.0;
// The step of the screenshot run, independent of the clock so that its frames do not depend on the
// machine's speed.
constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr float MAX_STEP = 0.1f;
// Presents measured before deciding whether vsync really holds the pace.
constexpr int VSYNC_PROBE_FRAMES = 30;

// Takes a difference of two performance counter values. The counter is unsigned, so subtract the
// earlier from the later one; the other way round wraps to a huge time.
double Seconds(std::uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. That test sits in
// a nested #if because a preprocessor without __has_feature could not parse the call.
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
                // RTLD_NOLOAD touches only a library that is already loaded, and RTLD_NODELETE
                // then pins it for the life of the process. A driver that is not loaded yet is not
                // affected, which is why Open calls this both before and after creating the
                // context.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero tells dl_iterate_phdr to go on to the next loaded object.
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

namespace {
// True for SDL's two drivers that show nothing. A null name, meaning video is not initialised,
// counts as false.
bool Drawless(const char* driver) {
    return driver != nullptr &&
           (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}
// A variable set to an empty string counts as not set.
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
    // Only a fallback to a drawless driver is retried; an outright failure of SDL_InitSubSystem
    // returns at once with SDL's reason.
    for (int i = 0; i < attempts; ++i) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display available (") + SDL_GetError() + ")";
            return false;
        }
        if (named || !Drawless(SDL_GetCurrentVideoDriver())) {
            return true;
        }
        // Subsystem starts are counted, so this one is given back before the next try. That lets
        // SDL choose its driver afresh, and leaves nothing started when all tries fail.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(50);
    }
    error = "no display available (set DISPLAY, or SDL_VIDEODRIVER=offscreen to draw unseen)";
    return false;
}

// The displays there are now, the primary one first.
std::vector<DisplayArea> Displays() {
    std::vector<DisplayArea> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect all;
        SDL_Rect free;
        // A display that cannot be measured or has no area is left out, so the sizes in the result
        // are always positive; WindowFit's clamping relies on that.
        if (SDL_GetDisplayBounds(i, &all) != 0 || all.w <= 0 || all.h <= 0) {
            continue;
        }
        // Without a usable area the whole display stands in for it.
        if (SDL_GetDisplayUsableBounds(i, &free) != 0 || free.w <= 0 || free.h <= 0) {
            free = all;
        }
        out.push_back({{{all.x, all.y}, {all.w, all.h}}, {{free.x, free.y}, {free.w, free.h}}});
    }
    return out;
}

// Where the window opens and how small it may go.
struct WindowPlan {
    ScreenRect rect;
    bool placed = false;  // false: centred
    glm::ivec2 minimum{0};
    bool fullscreen = false;
    bool maximized = false;
};

// Later choices override earlier ones: the plain width and height, then the fitted first place,
// then what was remembered. With no display to measure, only the plain size is used and the window
// is centred.
WindowPlan PlanWindow(const WindowOptions& o) {
    WindowPlan plan;
    plan.rect.size = glm::max(glm::ivec2(o.width, o.height), glm::ivec2(1));
    const std::vector<DisplayArea> displays = Displays();
    if (displays.empty()) {
        return plan;
    }
    const ScreenRect& usable = displays.front().usable;
    // One positive component is enough to set a limit; Minimum raises the other to at least 1, so
    // Open can test x alone.
    if (o.minimumSize.x > 0 || o.minimumSize.y > 0) {
        plan.minimum = WindowFit::Minimum(usable.size, o.minimumSize);
    }
    if (o.fitDisplay) {
        plan.rect = WindowFit::FirstPlace(usable, o.minimumSize);
        plan.placed = true;
    }
    const std::optional<WindowPlacement> saved =
        o.placementFile.empty() ? std::nullopt : ReadWindowPlacement(o.placementFile);
    if (!saved) {
        return plan;
    }
    plan.fullscreen = saved->fullscreen;
    plan.maximized = saved->maximized;
    if (const auto back = WindowFit::Restore(saved->rect, displays, o.minimumSize)) {
        plan.rect = *back;
    } else {
        // Off every display there is now: its size, centred on the primary one.
        const ScreenRect centred{usable.position + (usable.size - saved->rect.size) / 2,
                                 saved->rect.size};
        // With a usable area of 1920x1040 at (0, 0) and a remembered size of 540x960, the centred
        // position is (690, 40). Going through Restore again also shrinks a size that is larger
        // than the display.
        plan.rect = WindowFit::Restore(centred, displays, o.minimumSize).value_or(plan.rect);
    }
    plan.placed = true;
    return plan;
}

void SetIcon(SDL_Window* window, const Texture2D& icon) {
    // Textures keep their rows bottom first; SDL wants them top first.
    const int w = icon.Width();
    const int h = icon.Height();
    const std::vector<std::uint8_t>& pixels = icon.Pixels();
    // Only four-byte pixels with a buffer of exactly the expected length are used; anything else
    // leaves the window without this icon, since the row copies below would read out of step.
    if (icon.BytesPerPixel() != 4 || pixels.size() != static_cast<std::size_t>(w) * h * 4) {
        return;
    }
    std::vector<std::uint8_t> upright(pixels.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With 32 rows, output row 0 comes from row 31 and output row 31 from row 0.
        std::memcpy(&upright[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(h - 1 - y) * row], row);
    }
    // The surface borrows the pixels of `upright` instead of copying them, so it has to be freed
    // before that vector goes out of scope.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        upright.data(), w, h, 32, static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!StartVideo(error)) {
        return nullptr;
    }
    // From here on an early return destroys this object, and the destructor cleans up whatever
    // exists and stops SDL video. The return above comes before it, when StartVideo has already
    // undone its own start.
    std::unique_ptr<Window> w(new Window());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const WindowPlan plan = PlanWindow(options);
    w->window_ = SDL_CreateWindow(options.title.c_str(),
                                  plan.placed ? plan.rect.position.x : SDL_WINDOWPOS_CENTERED,
                                  plan.placed ? plan.rect.position.y : SDL_WINDOWPOS_CENTERED,
                                  plan.rect.size.x, plan.rect.size.y, flags);
    if (w->window_ == nullptr) {
        error = std::string("could not open a window with OpenGL (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (plan.placed) {
        // Again now that it is shown: SDL then knows the desktop's frame around it and counts
        // it in, so a remembered window does not creep down by its title bar at every start.
        SDL_SetWindowPosition(w->window_, plan.rect.position.x, plan.rect.position.y);
    }
    if (plan.minimum.x > 0) {
        SDL_SetWindowMinimumSize(w->window_, plan.minimum.x, plan.minimum.y);
    }
    if (options.icon) {
        SetIcon(w->window_, *options.icon);
    }
    w->placementFile_ = options.placementFile;
    // Taken before maximising or going full screen, so that a session spent entirely in either
    // still has a normal size and place to save.
    w->NoteNormalPlace();
    if (plan.maximized) {
        SDL_MaximizeWindow(w->window_);
    }
    if (plan.fullscreen &&
        SDL_SetWindowFullscreen(w->window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("full screen is not available: ") + SDL_GetError());
    }
    KeepGlDriversLoaded();  // the window's visual already started the driver
    // Creating the context also makes it current, which the version query and the Renderer below
    // depend on.
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        error = std::string("OpenGL 3.3 core is not available (") + SDL_GetError() + ")";
        return nullptr;
    }
    KeepGlDriversLoaded();
    // epoxy reports the version as major times ten plus minor: 33 is 3.3, and a driver giving 21
    // is reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core is not available (the driver offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        return nullptr;
    }
    w->vsyncWanted_ = options.vsync;
    if (options.vsync) {
        // Zero means the swap interval was accepted. If it is refused, Present starts capping at
        // once; if accepted, Present still measures whether it works. When vsync was not
        // requested, neither happens and frames run free.
        w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        w->capFrames_ = !w->vsync_;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    w->useWindowInput_ = options.useWindowInput;
    // An exception from the renderer is turned into the same null and reason as the other
    // failures.
    try {
        w->renderer_ = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        error = std::string("the renderer could not start: ") + e.what();
        return nullptr;
    }
    w->RefreshSizes();
    return w;
}

void Window::SetDesktopName(const std::string& name) {
    // The window class on X11 and the application id on Wayland.
    setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
}

Window::~Window() {
    // The world must let go of the renderer before it is destroyed.
    Detach();
    if (context_ != nullptr) {
        // GL objects can only be deleted with their context current, and another window's may be
        // current now. Hence the order: renderer, context, window, then SDL video.
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Any earlier world is detached first, so a window draws at most one world, and attaching again
// starts clean.
void Window::Attach(World& world) {
    Detach();
    world_ = &world;
    world.GetOrAddSystem<RenderSystem>().SetRenderer(renderer_.get());
    // The game may switch full screen too; the switch is made between frames.
    FullScreenSwitch& fullScreen = world.GetOrAddSystem<FullScreenSwitch>();
    fullScreen.IsOn = [this] { return Fullscreen(); };
    // Only notes the wish; PumpEvents carries it out. Several requests between two pumps leave
    // just the last one.
    fullScreen.Set = [this](bool on) { askedFullscreen_ = on; };
    if (useWindowInput_) {
        auto input = std::make_unique<SdlInput>();
        const Uint32 flags = SDL_GetWindowFlags(window_);
        // The focus and minimise events may have passed before this input existed, so it starts
        // from the window's present state. When no window of the program has keyboard focus, it
        // also starts as focused.
        input->SetFocused((flags & SDL_WINDOW_INPUT_FOCUS) != 0 ||
                          SDL_GetKeyboardFocus() == nullptr);
        input->SetMinimized((flags & SDL_WINDOW_MINIMIZED) != 0);
        Input::Install(world, std::move(input));
    }
    // Comes after the input is installed, so that both the world and the new input have sizes
    // before the first frame.
    RefreshSizes();
}

void Window::Detach() {
    if (world_ == nullptr) {
        return;
    }
    if (auto* system = world_->GetSystem<RenderSystem>()) {
        system->ReleaseRenderer(renderer_.get());
    }
    // Both callbacks captured this window and would point at a dead object if they outlived it.
    if (auto* fullScreen = world_->GetSystem<FullScreenSwitch>()) {
        fullScreen->IsOn = nullptr;
        fullScreen->Set = nullptr;
        fullScreen->Settle();
    }
    // A request still waiting belongs to the old world and must not carry over to the next one.
    askedFullscreen_.reset();
    world_ = nullptr;
}

SdlInput* Window::WindowInput() const {
    // Looked up each time: Input::Install may have replaced (and freed) the window's input.
    if (world_ == nullptr || !useWindowInput_) {
        return nullptr;
    }
    // The cast gives null when the world's input is of another kind.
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
    // Has to come before the switch, while the window may still have its normal size and place.
    NoteNormalPlace();
    if (SDL_SetWindowFullscreen(window_, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("full screen is not available: ") + SDL_GetError());
    }
    RefreshSizes();
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    RefreshSizes();
}

void Window::NoteNormalPlace() {
    // In these states the position and size are not the window's own, so the last normal ones are
    // kept. For example, a 540x960 window that is maximised is still remembered as 540x960.
    constexpr Uint32 NOT_NORMAL = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                  SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN;
    if ((SDL_GetWindowFlags(window_) & NOT_NORMAL) != 0) {
        return;
    }
    SDL_GetWindowPosition(window_, &normalPlace_.position.x, &normalPlace_.position.y);
    normalPlace_.size = WindowSize();
}

WindowPlacement Window::Placement() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // The rectangle is the last one noted, while both flags are read now. SDL_WINDOW_FULLSCREEN is
    // one of the bits of the desktop full screen flag, so this test covers that mode too.
    return {normalPlace_, (flags & SDL_WINDOW_FULLSCREEN) != 0,
            (flags & SDL_WINDOW_MAXIMIZED) != 0};
}

void Window::RememberPlacement() const {
    if (!placementFile_.empty()) {
        WriteWindowPlacement(placementFile_, Placement());
    }
}

void Window::RefreshSizes() {
    // The world and the input never see a size below 1x1, even if SDL reports zero.
    const glm::ivec2 drawable = glm::max(DrawableSize(), glm::ivec2(1));
    if (world_ != nullptr &&
        (world_->ScreenWidth() != drawable.x || world_->ScreenHeight() != drawable.y)) {
        world_->SetScreenSize(drawable.x, drawable.y);
    }
    if (SdlInput* input = WindowInput()) {
        // The input gets both sizes because they differ on high-DPI displays, for example 540x960
        // in window coordinates and 1080x1920 in pixels.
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
                if (event.window.event == SDL_WINDOWEVENT_MOVED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    NoteNormalPlace();
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, so holding F11 switches once.
                if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                    ToggleFullscreen();
                }
                break;
            default:
                break;
        }
        // Looked up again for each event, and fed even those handled above, F11 included.
        if (SdlInput* input = WindowInput()) {
            input->Feed(event);
        }
    }
    // The exchange clears the request before acting on it, so it is carried out once. Settle is
    // called even when the window is already in the wanted mode.
    if (const std::optional<bool> asked = std::exchange(askedFullscreen_, std::nullopt)) {
        if (*asked != Fullscreen()) {
            ToggleFullscreen();
        }
        if (world_ != nullptr) {
            if (auto* fullScreen = world_->GetSystem<FullScreenSwitch>()) {
                fullScreen->Settle();
            }
        }
    }
    // Read from the window itself, so it does not depend on having seen a particular event.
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
            // The first present only sets the start, so present number 30 closes 30 intervals. If
            // they took 0.06 s, that is 2 ms each, under half of 16.7 ms, and the cap goes on; 0.5
            // s gives 16.7 ms and vsync is left to it. The cap then stays on.
            const double perFrame = Seconds(now - firstPresent_) / VSYNC_PROBE_FRAMES;
            capFrames_ = perFrame < FRAME_CAP_SECONDS * 0.5;
        }
        ++presents_;
    }
    if (capFrames_ && lastPresent_ != 0) {
        const double elapsed = Seconds(now - lastPresent_);
        if (elapsed < FRAME_CAP_SECONDS) {
            // If 10 ms have passed, 6.67 ms remain: the cast sleeps 6 whole milliseconds and the
            // loop below waits out the rest.
            SDL_Delay(static_cast<Uint32>((FRAME_CAP_SECONDS - elapsed) * 1000.0));
            // Spin the last fraction of a millisecond for an even pace.
            while (Seconds(SDL_GetPerformanceCounter() - lastPresent_) < FRAME_CAP_SECONDS) {
            }
            now = SDL_GetPerformanceCounter();
        }
    }
    // Taken after the wait, so the next interval is measured from the end of this one.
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
            // The result is not used here: a request to close does not cut the picture run short.
            window->PumpEvents();
            if (options.beforeFrame) {
                options.beforeFrame(world);
            }
            world.Step(options.frameTime ? options.frameTime(world, FIXED_STEP) : FIXED_STEP);
            if (options.afterFrame) {
                options.afterFrame(world);
            }
            // Captured before Present, because the back buffer's contents are undefined after a
            // swap.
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

    // Started only now, so the time spent opening the window is not counted as game time.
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
            // Restarting the clock keeps the 50 ms pause out of the next step, for instance when
            // the window has just been restored. The pause also keeps a hidden window from looping
            // at full speed, as it has no Present to wait in.
            previous = SDL_GetPerformanceCounter();
        } else {
            window->Present();
        }
    }
    // The flags are read from the live window, so this has to happen before it is destroyed.
    window->RememberPlacement();
    window->Detach();
    return 0;
}

}  // namespace hr
