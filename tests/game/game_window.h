#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {
class Window;
}

namespace hr::test {

class TestWorld;
// A pixel of a drawn frame.
using Rgba = glm::u8vec4;

// A real window drawing a test's world, for tests that look at real pixels (label gui, run
// under xvfb-run). The window goes before the world it draws.
class GameWindow {
public:
    // With `windowInput` the world reads the window's own events (keys and gamepads pushed
    // into SDL's queue) instead of the test's script, which is then gone.
    GameWindow(TestWorld& tw, int width = 540, int height = 960, bool windowInput = false);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Whether the window could be made.
    bool Ok() const { return window_ != nullptr; }
    // Why it could not.
    const std::string& Error() const { return error_; }
    // Steps and draws `frames` frames; returns the last one drawn (bottom row first).
    TexturePtr Frames(int frames);
    // Draws the world again without time passing (a step of zero length), for comparing the
    // same moment with something hidden.
    TexturePtr Redraw();

private:
    TestWorld& tw_;
    std::unique_ptr<Window> window_;
    std::string error_;
};

// Beside the test program, in the build folder, however the test is started.
std::filesystem::path OutputDir();
// Saves `shot` as `file` under OutputDir() (folders made as needed).
bool SaveShot(const Texture2D& shot, const std::string& file);
// Each colour channel within `tolerance` of the other's (alpha is not compared).
bool Near(Rgba a, Rgba b, int tolerance);
// The colour at a canvas point.
Rgba At(const Texture2D& shot, glm::vec2 canvasPoint);

}  // namespace hr::test
