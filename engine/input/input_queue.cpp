/*
 * Replays queued actions in arrival order onto one frame's state, stopping before a pointer or
 * focus action the frame has no room left for. The rest stays queued for the next call.
 */
#include "engine/input/input_queue.h"

namespace hr {

void InputQueue::Drain(InputState& state) {
    bool sawDown = false;
    bool sawUp = false;
    bool sawStep = false;
    while (!pending_.empty()) {
        const Action& a = pending_.front();
        // With Down, Up, Down queued, the first call applies Down and Up, and the last Down waits.
        // Breaking instead of skipping also holds back everything behind it, which keeps the
        // order.
        if ((a.kind == Kind::Down && sawDown) || (a.kind == Kind::Up && sawUp) ||
            (a.kind == Kind::Focus && sawStep)) {
            break;
        }
        switch (a.kind) {
            case Kind::Move:
                state.pointerPosition = a.position;
                break;
            case Kind::Down:
                sawDown = true;
                state.PointerWentDown(a.position, a.fromKeyboard);
                break;
            case Kind::Up:
                sawUp = true;
                state.PointerWentUp(a.position);
                break;
            case Kind::Scroll:
                state.scroll += a.value;
                break;
            case Kind::KeyDown:
            case Kind::KeyUp:
                state.KeyWent(a.key, a.kind == Kind::KeyDown);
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
