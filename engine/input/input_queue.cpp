#include "engine/input/input_queue.h"

namespace hr {

void InputQueue::Drain(InputState& state) {
    bool sawDown = false;
    bool sawUp = false;
    bool sawStep = false;
    while (!pending_.empty()) {
        const Action& a = pending_.front();
        if ((a.kind == Kind::Down && sawDown) || (a.kind == Kind::Up && sawUp) ||
            (a.kind == Kind::Focus && sawStep)) {
            break;
        }
        const auto k = static_cast<std::size_t>(a.key);
        switch (a.kind) {
            case Kind::Move:
                state.pointerPosition = a.position;
                break;
            case Kind::Down:
                sawDown = true;
                state.pointerDown = true;
                state.pointerHeld = true;
                state.pointerPosition = a.position;
                state.pointerFromKeyboard = a.fromKeyboard;
                break;
            case Kind::Up:
                sawUp = true;
                state.pointerUp = true;
                state.pointerHeld = false;
                state.pointerPosition = a.position;
                break;
            case Kind::Scroll:
                state.scroll += a.value;
                break;
            case Kind::KeyDown:
                state.held[k] = true;
                state.down[k] = true;
                break;
            case Kind::KeyUp:
                state.held[k] = false;
                state.up[k] = true;
                break;
            case Kind::Back:
                state.backReleased = true;
                break;
            case Kind::Focus:
                sawStep = true;
                state.focusStep = a.step;
                break;
        }
        pending_.pop_front();
    }
}

}  // namespace hr
