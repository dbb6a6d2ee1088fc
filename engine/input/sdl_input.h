#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/device_input.h"
#include "engine/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace hr {

// Input from SDL events, read through DeviceInput: left mouse button, the first finger of a touch
// screen, Space or Enter as a tap on the middle of the play area, Escape as the back key and the
// wheel as scroll. The arrows and Tab (Shift+Tab back) step the focus. Gamepads come through SDL's
// game-controller interface and may come and go while the game runs: A taps like Space, B is
// the back key, Start is Key::PadStart, and the D-pad and left stick step the focus (held, they
// repeat). Positions become drawable pixels with the origin bottom-left. Focus and minimising
// become InputState::background.
class SdlInput final : public InputBackend {
public:
    // Starts SDL's game controllers and opens those already plugged in.
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in SDL coordinates and drawable size in pixels (they differ on high-DPI).
    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // Whether the window has the keyboard; losing it forgets an Escape that went down.
    void SetFocused(bool focused) { input_.SetFocused(focused); }
    // Whether the window has the keyboard.
    bool Focused() const { return input_.Focused(); }
    // Whether the window is minimised. Without the keyboard or minimised, the game is told it
    // is in the background (InputState::background).
    void SetMinimized(bool minimized) { minimized_ = minimized; }
    // Whether the window is minimised.
    bool Minimized() const { return minimized_; }

    // Takes one event; what it means shows up on the next Poll.
    void Feed(const SDL_Event& event);
    // Turns the events fed since the last frame into this frame's state.
    void Poll(const InputState& previous, InputState& state) override;

    // A point in SDL window coordinates as drawable pixels, origin bottom-left.
    glm::vec2 WindowToPixels(float x, float y) const;
    // How many gamepads are open.
    int GamepadCount() const { return static_cast<int>(pads_.size()); }
    // Replaces the clock (seconds) that times a held direction's repeats.
    void SetClock(double (*clock)()) { input_.SetClock(clock); }

private:
    struct Pad {
        std::int32_t id = 0;  // SDL's instance id
        _SDL_GameController* controller = nullptr;
    };
    void KeyEvent(const SDL_Event& event, bool down);
    void PadButton(int button, bool down);
    void OpenPad(int deviceIndex);
    void ClosePad(std::int32_t id);

    DeviceInput input_;
    glm::vec2 windowSize_{540.0f, 960.0f};
    glm::vec2 drawableSize_{540.0f, 960.0f};
    bool minimized_ = false;
    bool padsStarted_ = false;
    std::vector<Pad> pads_;
};

}  // namespace hr
