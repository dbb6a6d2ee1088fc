/*
 * Opens a window over a test's world, runs frames through it and reads them back as textures, with
 * helpers that save a shot or check its pixels. A frame keeps one order: pump events, step the
 * world, capture, present. The constructor does not throw when no window opens but keeps the
 * reason, so a test has to check Ok() before asking for frames.
 */
#include "tests/game/game_window.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "tests/support/harness.h"

namespace hr::test {

GameWindow::GameWindow(TestWorld& tw, int width, int height, bool windowInput) : tw_(tw) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.useWindowInput = windowInput;
    window_ = Window::Open(options, error_);
    if (window_) {
        window_->Attach(tw_.world());
    } else {
        error_ = "a window with GL 3.3 core is needed (run under xvfb-run): " + error_;
    }
}

GameWindow::~GameWindow() {
    window_.reset();
}

TexturePtr GameWindow::Frames(int frames) {
    TexturePtr last;
    for (int i = 0; i < frames; ++i) {
        window_->PumpEvents();
        tw_.Step();
        // Taken before Present, since the back buffer's content is undefined after a swap. With
        // `frames` at 0 the loop never runs and the result is null.
        if (i + 1 == frames) {
            last = CaptureScreen();
        }
        window_->Present();
    }
    return last;
}

TexturePtr GameWindow::Redraw() {
    window_->PumpEvents();
    tw_.world().Step(0.0f);
    TexturePtr shot = CaptureScreen();
    window_->Present();
    return shot;
}

std::filesystem::path OutputDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the working directory stands in.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

bool SaveShot(const Texture2D& shot, const std::string& file) {
    const std::filesystem::path path = OutputDir() / file;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return SavePng(path.string(), shot);
}

bool Near(Rgba a, Rgba b, int tolerance) {
    // Widened to int first: in bytes, 3 - 5 would wrap to 254.
    const glm::ivec4 d = glm::abs(glm::ivec4(a) - glm::ivec4(b));
    return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
}

Rgba At(const Texture2D& shot, glm::vec2 canvasPoint) {
    const glm::vec2 px = Canvas::CanvasToScreen(canvasPoint);
    return shot.GetPixel(static_cast<int>(px.x), static_cast<int>(px.y));
}

}  // namespace hr::test
