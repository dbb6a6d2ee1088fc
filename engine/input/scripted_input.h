#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "engine/input/input.h"

namespace hr {

// Input from a script: tests and autoplay queue presses that arrive on the next frame. Presses
// are the mouse's, keys the keyboard's and the gamepad's buttons (PadA, PadB, PadStart) the
// gamepad's, as the last device used; releases leave it.
class ScriptedInput final : public InputBackend {
public:
    // Pointer goes down at `position` on the next frame and up on the one after.
    void Tap(glm::vec2 position);
    // Pointer goes down at `position` on the next frame and stays down.
    void Press(glm::vec2 position);
    // Pointer goes up at `position` on the next frame.
    void Release(glm::vec2 position);
    // `steps` wheel steps on the next frame, positive away from the player.
    void Scroll(float steps);
    // The back key goes up on the next frame.
    void Back();
    // The key goes down on the next frame and stays down.
    void KeyDown(Key key);
    // The key goes up on the next frame.
    void KeyUp(Key key);
    // A key goes down on the next frame and up on the one after. Space, Enter and the
    // gamepad's A also tap the middle of the screen, as the window's keys do (a press marked as
    // made by the keyboard).
    void PressKey(Key key);
    // The focus takes `step` on the next frame (the window's arrows, Tab, D-pad or stick).
    void Focus(FocusStep step);
    // The player takes up `device` on the next frame without doing anything the game acts on (a
    // mouse moved, a finger resting, an ignored key), which makes it the last device used.
    void Use(InputDevice device);
    // The player leaves (minimises, switches windows) or comes back, from the next frame on.
    void SetBackground(bool background);

    // Delivers the queued actions due this frame: one pointer change a frame.
    void Poll(const InputState& previous, InputState& state) override;

private:
    enum class Kind { Press, Release, Scroll, Back, KeyDown, KeyUp, Background, Focus, Use };
    struct Action {
        Kind kind;
        glm::vec2 position{0.0f};
        float value = 0.0f;
        Key key = Key::Space;
        FocusStep step = FocusStep::None;
        bool nextFrame = false;    // never in the same frame as the action before it
        bool keyboardTap = false;  // a key that also presses or releases the middle of the screen
        std::optional<InputDevice> device;  // becomes the last device used
    };
    std::deque<Action> queue_;
    InputDevice lastDevice_ = InputDevice::Mouse;
};

}  // namespace hr
