#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/input/held_direction.h"
#include "engine/input/input.h"
#include "engine/input/input_queue.h"

namespace hr {

// The buttons of a gamepad the game reads, as bits of one held set.
enum PadButtonBit : unsigned {
    PAD_A = 1u << 0,
    PAD_B = 1u << 1,
    PAD_START = 1u << 2,
    PAD_UP = 1u << 3,
    PAD_DOWN = 1u << 4,
    PAD_LEFT = 1u << 5,
    PAD_RIGHT = 1u << 6,
};

// A finger's part of a touch.
enum class FingerPhase { Down, Move, Up };

// What the pointer, keys and gamepads mean to the game, whichever window reports them (the SDL
// window or the page): the left button and the first finger press, Space, Enter and the
// gamepad's A tap the middle of the play area while any of them is held, Escape and B are the
// back key on release of a press seen with the keyboard, the arrows and Tab (Shift+Tab back)
// step the focus on every press and repeat, and the D-pad, else the left stick, steps it with
// HeldDirection's repeats. Positions are drawable pixels with the origin bottom-left; the
// backend converts its own coordinates first. Each press, move or push also makes its kind of
// device the last one used (InputState::lastDevice); a release or a let-go does not.
class DeviceInput {
public:
    // `first`: the device taken as the last used before any input (a touch screen's page
    // starts with touch).
    explicit DeviceInput(InputDevice first = InputDevice::Mouse);

    // The drawable size in pixels: the keyboard's taps land in its middle.
    void SetDrawableSize(glm::vec2 size) { drawableSize_ = glm::max(size, glm::vec2(1.0f)); }
    // Whether the window has the keyboard. Losing it lets go of every key and button held (a
    // release may never come) and forgets an Escape or B that went down.
    void SetFocused(bool focused);
    // Whether the window has the keyboard.
    bool Focused() const { return focused_; }

    // The left mouse button went down or up at `at`; a repeat of the same is ignored.
    void Mouse(bool down, glm::vec2 at);
    // The mouse moved to `at`.
    void MouseMove(glm::vec2 at);
    // `steps` wheel steps, positive away from the player.
    void Wheel(float steps);
    // A finger of a touch; only the first finger down steers the pointer.
    void Finger(std::int64_t id, FingerPhase phase, glm::vec2 at);
    // A key went down (`repeat`: the key's own auto-repeat) or up; `shift` makes Tab step back.
    void KeyEvent(Key key, bool down, bool repeat, bool shift);

    // One gamepad button went down or up (a backend with button events).
    void PadButton(PadButtonBit button, bool down);
    // Every gamepad button held now (a backend that samples the pads each frame): the changes
    // since the last call become presses and releases. A button held when the pads were
    // forgotten counts again only once it has been let go.
    void SetPadButtons(unsigned held);
    // The left stick, each axis from -1 to 1, y down.
    void SetStick(glm::vec2 stick) { stick_ = stick; }
    // The left stick as last set.
    glm::vec2 Stick() const { return stick_; }
    // A pad went away or can no longer be heard: what it held is let go, B without going back.
    void ForgetPads();
    // The gamepad buttons held, as PadButtonBit bits.
    unsigned PadButtonsHeld() const { return padHeld_; }

    // The kind of device the player last acted with.
    InputDevice LastDevice() const { return lastDevice_; }

    // Replaces the clock (seconds) that times a held direction's repeats.
    void SetClock(double (*clock)()) { clock_ = clock; }
    // Turns what came since the last frame into this frame's state.
    void Poll(InputState& state);

private:
    void Push(InputQueue::Kind kind, Key key) { queue_.Push({kind, {}, 0.0f, key}); }
    // Space, Enter and A hold one tap between them.
    void KeyboardTap(Key key, bool down);
    // The key's press (or release) without its meaning as a tap or the back key.
    void ReleaseKey(Key key);
    // The direction the D-pad, else the stick, holds now.
    FocusStep PadDirection() const;

    InputQueue queue_;
    glm::vec2 drawableSize_{1.0f};
    bool focused_ = true;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
    int keyboardPresses_ = 0;
    std::array<bool, static_cast<int>(Key::Count)> keysHeld_{};
    bool backArmed_ = false;     // Escape went down while we had the keyboard
    bool padBackArmed_ = false;  // B went down while we had the keyboard
    unsigned padHeld_ = 0;
    unsigned padIgnored_ = 0;  // held through a forgetting: counts once let go
    glm::vec2 stick_{0.0f};
    FocusStep stickDirection_ = FocusStep::None;
    HeldDirection padRepeat_;
    double (*clock_)() = nullptr;
    InputDevice lastDevice_;
};

}  // namespace hr
