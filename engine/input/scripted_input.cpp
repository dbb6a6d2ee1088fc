/*
 * Plays a queue of scripted actions into the frame's state. The public calls only append entries;
 * Poll applies them in order until one has to wait, either because it is marked nextFrame or
 * because the pointer has already changed in this frame. Entries that carry a device also update
 * lastDevice_, which outlives the frame and is written to the state at the end of each Poll.
 */
#include "engine/input/scripted_input.h"

namespace hr {

namespace {
// Where the window's Space and Enter tap: the middle of the screen, in pixels.
glm::vec2 ScreenMiddle() {
    // Measured when Poll applies the entry, not when it was queued, so a resize in between moves
    // the tap.
    const World* world = World::Current();
    return world != nullptr ? glm::vec2(world->ScreenWidth(), world->ScreenHeight()) * 0.5f
                            : glm::vec2(0.0f);
}

InputDevice DeviceOf(Key key) {
    return key == Key::PadA || key == Key::PadB || key == Key::PadStart ? InputDevice::Gamepad
                                                                        : InputDevice::Keyboard;
}
}  // namespace

void ScriptedInput::Tap(glm::vec2 position) {
    Press(position);
    queue_.push_back({Kind::Release, position, 0.0f, Key::Space, FocusStep::None, true});
}
void ScriptedInput::Press(glm::vec2 position) {
    Action a{Kind::Press, position};
    a.device = InputDevice::Mouse;
    queue_.push_back(a);
}
void ScriptedInput::Release(glm::vec2 position) {
    queue_.push_back({Kind::Release, position});
}
void ScriptedInput::Scroll(float steps) {
    Action a{Kind::Scroll, {}, steps};
    a.device = InputDevice::Mouse;
    queue_.push_back(a);
}
void ScriptedInput::Back() {
    KeyDown(Key::Escape);
    // Poll turns this entry into both backReleased and Escape's key-up, so no separate KeyUp is
    // queued.
    queue_.push_back({Kind::Back, {}, 0.0f, Key::Escape, FocusStep::None, true});
}
void ScriptedInput::KeyDown(Key key) {
    Action a{Kind::KeyDown, {}, 0.0f, key};
    a.device = DeviceOf(key);
    queue_.push_back(a);
}
void ScriptedInput::KeyUp(Key key) {
    queue_.push_back({Kind::KeyUp, {}, 0.0f, key});
}
void ScriptedInput::PressKey(Key key) {
    const bool tap = key == Key::Space || key == Key::Enter || key == Key::PadA;
    // PressKey(Key::Space) gives one frame the key-down with a pointer press at the screen middle,
    // and a later one the key-up with the release. KeyDown(Key::Space) alone makes no tap, as it
    // leaves keyboardTap unset.
    queue_.push_back({Kind::KeyDown, {}, 0.0f, key, FocusStep::None, false, tap, DeviceOf(key)});
    queue_.push_back({Kind::KeyUp, {}, 0.0f, key, FocusStep::None, true, tap});
}
void ScriptedInput::Focus(FocusStep step) {
    // One step a frame, as the window gives them.
    queue_.push_back({Kind::Focus, {}, 0.0f, Key::Space, step, true});
}
void ScriptedInput::Use(InputDevice device) {
    Action a{Kind::Use};
    a.device = device;
    queue_.push_back(a);
}
void ScriptedInput::SetBackground(bool background) {
    queue_.push_back({Kind::Background, {}, background ? 1.0f : 0.0f});
}

void ScriptedInput::Poll(const InputState& /*previous*/, InputState& state) {
    // One press or release per frame, so a queued tap spans two frames like a real one.
    bool pointerChanged = false;
    bool first = true;
    while (!queue_.empty()) {
        Action& a = queue_.front();
        // The first entry of a call passes even when marked; otherwise Poll would never get beyond
        // it. Two Focus entries in a row thus take two frames.
        if (a.nextFrame && !first) {
            break;
        }
        const bool isPointer = a.kind == Kind::Press || a.kind == Kind::Release || a.keyboardTap;
        // Splits a Press and a plain Release over two frames; a Scroll queued between them still
        // joins the press.
        if (isPointer && pointerChanged) {
            break;
        }
        first = false;
        // Releases carry no device, so letting go leaves the last one unchanged.
        if (a.device) {
            lastDevice_ = *a.device;
        }
        switch (a.kind) {
            case Kind::Press:
                state.PointerWentDown(a.position);
                break;
            case Kind::Release:
                state.PointerWentUp(a.position);
                break;
            case Kind::Scroll:
                state.scroll += a.value;
                break;
            case Kind::Back:
                state.backReleased = true;
                state.KeyWent(Key::Escape, false);
                break;
            case Kind::KeyDown:
                state.KeyWent(a.key, true);
                if (a.keyboardTap) {
                    state.PointerWentDown(ScreenMiddle(), true);
                }
                break;
            case Kind::KeyUp:
                state.KeyWent(a.key, false);
                if (a.keyboardTap) {
                    state.PointerWentUp(ScreenMiddle());
                }
                break;
            case Kind::Background:
                state.background = a.value != 0.0f;
                break;
            case Kind::Focus:
                state.focusStep = a.step;
                break;
            // Its whole effect is the device update above the switch.
            case Kind::Use:
                break;
        }
        pointerChanged = pointerChanged || isPointer;
        queue_.pop_front();
    }
    // Written even when the queue is empty, replacing the value InputSystem carried over.
    state.lastDevice = lastDevice_;
}

}  // namespace hr
