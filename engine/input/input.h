#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace hr {

// Keys and gamepad buttons the game reads. The arrows and Tab also step the focus; the
// gamepad's A, B and Start are its south, east and start buttons.
enum class Key {
    Space,
    Enter,
    Escape,
    F11,
    Up,
    Down,
    Left,
    Right,
    Tab,
    PadA,
    PadB,
    PadStart,
    Count
};

// A step of the focus over the screen's buttons: the arrows, the D-pad and the left stick move
// it towards a side, Tab to the next button and Shift+Tab to the one before.
enum class FocusStep { None, Up, Down, Left, Right, Next, Previous };

// The kind of device the player last acted with; the screens name its controls. Presentation
// only: nothing that decides a run reads it, and replays do not record it.
enum class InputDevice { Mouse, Touch, Keyboard, Gamepad };

// What happened to the pointer and keys during one frame. Pointer positions are screen pixels
// with the origin at the bottom-left corner (y up), the convention every layer shares.
struct InputState {
    bool pointerDown = false;  // went down this frame
    bool pointerUp = false;    // went up this frame
    // Down now: from the frame it went down until the frame it went up.
    bool pointerHeld = false;
    bool pointerFromKeyboard = false;  // a play-area tap made by Space, Enter or the gamepad's A
    // Where the pointer is (or was last), in screen pixels.
    glm::vec2 pointerPosition{0.0f};
    float scroll = 0.0f;        // wheel steps this frame, positive away from the player
    bool backReleased = false;  // the back key (Escape) went up this frame
    // Per key: down now.
    std::array<bool, static_cast<int>(Key::Count)> held{};
    // Per key: went down this frame.
    std::array<bool, static_cast<int>(Key::Count)> down{};
    // Per key: went up this frame.
    std::array<bool, static_cast<int>(Key::Count)> up{};
    bool pressTaken = false;                // a UI element took this frame's press
    FocusStep focusStep = FocusStep::None;  // this frame's step of the focus
    bool confirmTaken = false;              // a focused button took this frame's Enter, Space or A
    // The window is minimised or has lost the keyboard; it carries over between frames.
    bool background = false;
    // The device the player last acted with; it carries over between frames.
    InputDevice lastDevice = InputDevice::Mouse;

    // The pointer went down at `at` this frame (`fromKeyboard`: a key's play-area tap).
    void PointerWentDown(glm::vec2 at, bool fromKeyboard = false) {
        pointerDown = true;
        pointerHeld = true;
        pointerPosition = at;
        pointerFromKeyboard = fromKeyboard;
    }
    // The pointer went up at `at` this frame.
    void PointerWentUp(glm::vec2 at) {
        pointerUp = true;
        pointerHeld = false;
        pointerPosition = at;
    }
    // `key` went down (or up) this frame.
    void KeyWent(Key key, bool isDown) {
        const auto k = static_cast<std::size_t>(key);
        held[k] = isDown;
        (isDown ? down : up)[k] = true;
    }
};

// Feeds one frame of input: the SDL window or a script (tests, autoplay).
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Fills `state` for the new frame; `previous` is last frame's state.
    virtual void Poll(const InputState& previous, InputState& state) = 0;
};

// The input of the current world.
class Input {
public:
    // A press on the play area this frame: false when a UI element took it.
    static bool PointerPressedThisFrame();
    // Any press this frame, taken or not (the UI reads this one).
    static bool RawPointerPressed();
    // The pointer went up this frame.
    static bool PointerReleasedThisFrame();
    // The pointer is down now.
    static bool PointerHeld();
    // Where the pointer is, in screen pixels from the bottom-left.
    static glm::vec2 PointerPosition();
    // This frame's press came from Space, Enter or the gamepad's A, not a real pointer.
    static bool PointerFromKeyboard();
    // Wheel steps this frame, positive away from the player.
    static float ScrollDelta();
    // The back key (Escape) went up this frame.
    static bool BackKeyReleased();
    // The key is down now.
    static bool GetKey(Key key);
    // The key went down this frame.
    static bool GetKeyDown(Key key);
    // The key went up this frame.
    static bool GetKeyUp(Key key);
    // Enter, Space or the gamepad's A went down this frame: press what is focused, or the
    // shown dialog's default button.
    static bool ConfirmPressed();
    // This frame's step of the focus, or FocusStep::None.
    static FocusStep FocusStepThisFrame();
    // Called when a focused button took this frame's confirm, so nothing else acts on it.
    static void MarkConfirmTaken();
    // Whether a focused button took this frame's confirm.
    static bool ConfirmTaken();
    // Whether the player is away: the window is minimised or another window has the keyboard.
    static bool InBackground();
    // The kind of device the player last acted with (the mouse before any input).
    static InputDevice LastDevice();
    // Called by the UI when a press lands on an interactive element.
    static void MarkPressTaken();
    // A UI element took this frame's press.
    static bool PressTaken();

    // The whole frame's input; an empty state when no input system runs.
    static const InputState& State();
    // Installs `backend` as the current world's input source (replacing any other).
    static void Install(World& world, std::unique_ptr<InputBackend> backend);
    // The world's input source, or null when none is installed.
    static InputBackend* Backend(World& world);
};

// Runs first in every frame: asks the backend for the frame's input.
class InputSystem final : public WorldSystem {
public:
    // Before every other system.
    int Order() const override { return -1000; }
    // Carries held state over and asks the backend for the frame's news.
    void PreUpdate(World& world) override;

    // This frame's input, filled in PreUpdate.
    InputState state;
    // Where the input comes from; owned. Without one nothing new arrives.
    std::unique_ptr<InputBackend> backend;
};

}  // namespace hr
