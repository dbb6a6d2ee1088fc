#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/window_placement.h"

struct SDL_Window;

namespace hr {

class Renderer;
class SdlInput;
class Texture2D;
class World;

// How to open the window and how RunWindowed runs it.
struct WindowOptions {
    // The window's title bar text.
    std::string title = "Highrise";
    // Initial width in window coordinates.
    int width = 540;
    // Initial height in window coordinates.
    int height = 960;
    // Ask for vsync; without it Present caps the frame rate.
    bool vsync = true;
    // Replaces the world's input source with the window's mouse, touch and keys; off for runs
    // driven by a script.
    bool useWindowInput = true;
    // When set: draw `frames` frames with a fixed 1/60 s step, save the last one here as PNG
    // and return.
    std::string screenshotPath;
    // Frames to draw before the screenshot.
    int frames = 1;
    // Runs before every frame (autoplay, scripted checks).
    std::function<void(World&)> beforeFrame;
    // Runs after every frame's step, before it is shown (frame logs).
    std::function<void(World&)> afterFrame;
    // Sizes the first window from the primary display's usable area (WindowFit) instead of
    // width x height.
    bool fitDisplay = false;
    // The smallest the player can make the window (shrunk to fit a small display); 0 = any.
    glm::ivec2 minimumSize{0};
    // Where size, place and full screen are remembered between starts; empty = nowhere. What
    // is remembered wins over the sizes above while it still fits a display of now.
    std::filesystem::path placementFile;
    // The window's icon (RGBA); none leaves the desktop's own.
    std::shared_ptr<const Texture2D> icon;
    // When set, the frame time each step uses, given the measured one (replays, recordings).
    std::function<float(World&, float)> frameTime;
};

// A resizable SDL window with an OpenGL 3.3 core context and the renderer that draws into it.
class Window {
public:
    // Null, with the reason in `error`, when there is no display or no GL 3.3 core context.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    // Names the program to the desktop (the name of its .desktop file), so its windows find
    // their menu entry and icon. Call before any thread starts: it sets the environment SDL
    // reads; a name the player set there wins.
    static void SetDesktopName(const std::string& name);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Draws `world` from now on and keeps its screen size current. The world must outlive
    // the attachment (Detach, or destroy the window first).
    void Attach(World& world);
    // Stops drawing the attached world.
    void Detach();

    // Makes this window's GL context current (only needed when several windows are open).
    void MakeCurrent();
    // Handles the waiting events; false once the window has been asked to close.
    bool PumpEvents();
    // Shows the drawn frame, holding to 60 fps when vsync is not doing it.
    void Present();

    // The GL drawable in pixels (larger than WindowSize on high-DPI).
    glm::ivec2 DrawableSize() const;
    // The window in SDL window coordinates.
    glm::ivec2 WindowSize() const;
    // Whether the window is minimised now.
    bool Minimized() const { return minimized_; }
    // Whether the window fills the screen (desktop fullscreen).
    bool Fullscreen() const;
    // Switches between fullscreen and the window (F11).
    void ToggleFullscreen();
    // Resizes the window, in window coordinates.
    void SetSize(int width, int height);
    // The window's size and place out of full screen and maximised, and whether it is either.
    WindowPlacement Placement() const;
    // Writes Placement() to the options' placement file, when there is one.
    void RememberPlacement() const;
    // Whether vsync was granted.
    bool VsyncActive() const { return vsync_; }
    // Whether Present holds frames to 60 fps itself, vsync not doing it.
    bool FrameCapActive() const { return capFrames_; }

    // The renderer drawing into this window; owned by it.
    Renderer& GetRenderer() { return *renderer_; }
    // The window's own mouse, touch and key input while it is the world's input; null once
    // another input was installed, or when the window was opened without its input.
    SdlInput* WindowInput() const;
    // The SDL window, for SDL calls the class does not wrap.
    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    void RefreshSizes();
    // Keeps the size and place of now as the one to remember, unless full, maximised or hidden.
    void NoteNormalPlace();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    World* world_ = nullptr;
    std::filesystem::path placementFile_;
    ScreenRect normalPlace_;

    bool useWindowInput_ = true;
    bool closed_ = false;
    bool minimized_ = false;
    // Full screen asked for by the game (FullScreenSwitch), made at the next PumpEvents.
    std::optional<bool> askedFullscreen_;
    bool vsyncWanted_ = false;
    bool vsync_ = false;
    bool capFrames_ = false;
    int presents_ = 0;
    std::uint64_t firstPresent_ = 0;
    std::uint64_t lastPresent_ = 0;
};

// The app's windowed run: until the window closes or the world asks to quit (real frame
// time, at most 0.1 s a frame, none while minimised), or the screenshot run described in
// WindowOptions. Returns the exit code: 1 when no window could be had.
int RunWindowed(World& world, const WindowOptions& options);

}  // namespace hr
