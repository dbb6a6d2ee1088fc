#pragma once

#include "engine/input/input.h"

namespace hr {

// A new frame's state before its backend polls, as InputSystem starts it: what is held, where
// the pointer is, the background and the last device carry over from `previous`.
inline InputState NextFrame(const InputState& previous) {
    InputState state;
    state.pointerHeld = previous.pointerHeld;
    state.pointerPosition = previous.pointerPosition;
    state.held = previous.held;
    state.background = previous.background;
    state.lastDevice = previous.lastDevice;
    return state;
}

}  // namespace hr
