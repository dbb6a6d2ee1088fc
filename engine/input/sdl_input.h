#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/held_direction.h"
#include "engine/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace hr {

// Input from SDL events: left mouse button, the first finger of a touch screen, Space or
// Enter as a tap on the middle of the play area, Escape as the back key and the wheel as
// scroll. The arrows and Tab (Shift+Tab back) step the focus. Gamepads come through SDL's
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
    // How many gamepads are open.
    int GamepadCount() const { return static_cast<int>(pads_.size()); }
    // Replaces the clock (seconds) that times a held direction's repeats.
    void SetClock(double (*clock)()) { clock_ = clock; }

private:
    enum class Kind { Move, Down, Up, Scroll, KeyDown, KeyUp, Back, Focus };
    struct Action {
        Kind kind;
        glm::vec2 position{0.0f};
        float value = 0.0f;
        Key key = Key::Space;
        bool fromKeyboard = false;
        FocusStep step = FocusStep::None;
    };
    struct Pad {
        std::int32_t id = 0;  // SDL's instance id
        _SDL_GameController* controller = nullptr;
    };
    void KeyEvent(const SDL_Event& event, bool down);
    void PadButton(int button, bool down);
    // Space, Enter and A press the middle of the play area while any of them is held.
    void KeyboardTap(Key key, bool down);
    void OpenPad(int deviceIndex);
    void ClosePad(std::int32_t id);
    // The direction the D-pad, else the stick, holds now.
    FocusStep PadDirection() const;
    void ForgetPadState();

    std::deque<Action> pending_;
    glm::vec2 windowSize_{540.0f, 960.0f};
    glm::vec2 drawableSize_{540.0f, 960.0f};
    std::int64_t finger_ = 0;
    bool fingerDown_ = false;
    bool mouseDown_ = false;
    int keyboardPresses_ = 0;
    bool focused_ = true;
    bool minimized_ = false;
    bool backArmed_ = false;     // Escape went down while we had focus
    bool padBackArmed_ = false;  // B went down while we had focus
    bool padsStarted_ = false;
    std::vector<Pad> pads_;
    unsigned padDirections_ = 0;  // D-pad buttons held, a bit each (up, down, left, right)
    glm::vec2 stick_{0.0f};
    FocusStep stickDirection_ = FocusStep::None;
    HeldDirection padRepeat_;
    double (*clock_)() = nullptr;
};

}  // namespace hr
