#pragma once

#include <cstdint>
#include <deque>

#include <glm/glm.hpp>

#include "engine/input/input.h"

union SDL_Event;

namespace hr {

// Input from SDL events: left mouse button, the first finger of a touch screen, Space or
// Enter as a tap on the middle of the play area, Escape as the back key and the wheel as
// scroll. Positions become drawable pixels with the origin bottom-left. Focus and minimising
// become InputState::background.
class SdlInput final : public InputBackend {
public:
    // Window size in SDL coordinates and drawable size in pixels (they differ on high-DPI).
    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // Whether the window has the keyboard; losing it forgets an Escape that went down.
    void SetFocused(bool focused);
    // Whether the window has the keyboard.
    bool Focused() const { return focused_; }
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

private:
    enum class Kind { Move, Down, Up, Scroll, KeyDown, KeyUp, Back };
    struct Action {
        Kind kind;
        glm::vec2 position{0.0f};
        float value = 0.0f;
        Key key = Key::Space;
        bool fromKeyboard = false;
    };
    void KeyEvent(const SDL_Event& event, bool down);

    std::deque<Action> pending_;
    glm::vec2 windowSize_{540.0f, 960.0f};
    glm::vec2 drawableSize_{540.0f, 960.0f};
    std::int64_t finger_ = 0;
    bool fingerDown_ = false;
    bool mouseDown_ = false;
    int keyboardPresses_ = 0;
    bool focused_ = true;
    bool minimized_ = false;
    bool backArmed_ = false;  // Escape went down while we had focus
};

}  // namespace hr
