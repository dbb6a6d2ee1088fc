#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/device_input.h"

namespace hr {

// Input from the page in the browser build, read through DeviceInput as on the desktop: the
// left mouse button, the first finger of a touch screen, the wheel, Space, Enter, Escape, the
// arrows and Tab (Shift+Tab back) from html5.h events on the canvas (which fills the page from
// its top-left corner), and gamepads with the browser's standard layout, sampled once a frame:
// A, B and Start are its buttons 0, 1 and 9, the D-pad 12 to 15 and the left stick axes 0 and
// 1. Positions become drawable pixels with the origin bottom-left. A hidden page or one without
// the keyboard is the background (InputState::background). On a touch screen, touch is the
// last device used until the player uses another.
class WebInput final : public InputBackend {
public:
    // Listens to the page's events until destroyed; asks the page whether it is on a touch
    // screen.
    WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;
    ~WebInput() override;

    // The canvas size in CSS pixels and its drawable size (they differ by the pixel ratio).
    void SetSizes(glm::vec2 cssSize, glm::ivec2 drawableSize);
    // Whether the page is hidden (another tab, a locked phone).
    void SetHidden(bool hidden) { hidden_ = hidden; }
    // Whether the page has the keyboard; losing it lets go of what was held.
    void SetFocused(bool focused) { input_.SetFocused(focused); }

    // What the events mean, in CSS pixels from the canvas's top-left corner.
    void Mouse(bool down, glm::vec2 css) { input_.Mouse(down, ToPixels(css)); }
    // The mouse moved to `css`.
    void MouseMove(glm::vec2 css) { input_.MouseMove(ToPixels(css)); }
    // `steps` wheel steps, positive away from the player.
    void Wheel(float steps) { input_.Wheel(steps); }
    // One finger of a touch.
    void Finger(long id, FingerPhase phase, glm::vec2 css) {
        input_.Finger(id, phase, ToPixels(css));
    }
    // A key by its DOM code ("Space", "ArrowUp", "Tab", ...) with the modifiers held. True when
    // the game takes it, so the browser must not act on it as well (move the focus, scroll);
    // keys held with Ctrl, Alt or Meta are the browser's.
    bool KeyEvent(std::string_view code, bool down, bool repeat, bool shift, bool command);
    // A gamepad was plugged in (or first pressed) or went away.
    void PadConnected(bool connected);

    // Samples the gamepads and turns the page events since the last frame into this frame's
    // state.
    void Poll(const InputState& previous, InputState& state) override;

private:
    glm::vec2 ToPixels(glm::vec2 css) const;
    void SamplePads();

    DeviceInput input_;
    glm::vec2 cssSize_{1.0f};
    glm::vec2 drawableSize_{1.0f};
    bool hidden_ = false;
    int padsConnected_ = 0;
};

}  // namespace hr
