#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/input_queue.h"

namespace hr {

// Input from the page in the browser build: the left mouse button, the first finger of a
// touch screen, Space or Enter as a tap on the middle of the play area, Escape as the back key
// and the wheel as scroll, from html5.h events on the canvas (which fills the page from its
// top-left corner). Positions become drawable pixels with the origin bottom-left. A hidden
// page or one without the keyboard is the background (InputState::background).
class WebInput final : public InputBackend {
public:
    // Listens to the page's events until destroyed.
    WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;
    ~WebInput() override;

    // The canvas size in CSS pixels and its drawable size (they differ by the pixel ratio).
    void SetSizes(glm::vec2 cssSize, glm::ivec2 drawableSize);
    // Whether the page is hidden (another tab, a locked phone).
    void SetHidden(bool hidden) { hidden_ = hidden; }
    // Whether the page has the keyboard; losing it forgets an Escape that went down.
    void SetFocused(bool focused);

    // What the events mean, in CSS pixels from the canvas's top-left corner.
    void Mouse(bool down, glm::vec2 css);
    // The mouse moved to `css`.
    void MouseMove(glm::vec2 css);
    // `steps` wheel steps, positive away from the player.
    void Wheel(float steps);
    // One finger of a touch; `phase` is 0 down, 1 move, 2 up or cancelled.
    void Finger(long id, int phase, glm::vec2 css);
    // A key by its DOM code ("Space", "Enter", "Escape", ...); false when the game ignores it.
    bool KeyEvent(std::string_view code, bool down, bool repeat);

    // Turns the page events since the last frame into this frame's state.
    void Poll(const InputState& previous, InputState& state) override;

private:
    glm::vec2 ToPixels(glm::vec2 css) const;

    InputQueue queue_;
    glm::vec2 cssSize_{1.0f};
    glm::vec2 drawableSize_{1.0f};
    long finger_ = 0;
    bool fingerDown_ = false;
    bool mouseDown_ = false;
    int keyboardPresses_ = 0;
    bool hidden_ = false;
    bool focused_ = true;
    bool backArmed_ = false;  // Escape went down while the page had the keyboard
};

}  // namespace hr
