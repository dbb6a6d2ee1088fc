#include "engine/input/scripted_input.h"

namespace hr {

void ScriptedInput::Tap(glm::vec2 position) {
    queue_.push_back({Kind::Press, position});
    queue_.push_back({Kind::Release, position, 0.0f, Key::Space, true});
}
void ScriptedInput::Press(glm::vec2 position) {
    queue_.push_back({Kind::Press, position});
}
void ScriptedInput::Release(glm::vec2 position) {
    queue_.push_back({Kind::Release, position});
}
void ScriptedInput::Scroll(float steps) {
    queue_.push_back({Kind::Scroll, {}, steps});
}
void ScriptedInput::Back() {
    queue_.push_back({Kind::KeyDown, {}, 0.0f, Key::Escape});
    queue_.push_back({Kind::Back, {}, 0.0f, Key::Escape, true});
}
void ScriptedInput::KeyDown(Key key) {
    queue_.push_back({Kind::KeyDown, {}, 0.0f, key});
}
void ScriptedInput::KeyUp(Key key) {
    queue_.push_back({Kind::KeyUp, {}, 0.0f, key});
}

void ScriptedInput::Poll(const InputState& /*previous*/, InputState& state) {
    // One press or release per frame, so a queued tap spans two frames like a real one.
    bool pointerChanged = false;
    bool first = true;
    while (!queue_.empty()) {
        Action& a = queue_.front();
        if (a.nextFrame && !first) {
            break;
        }
        const bool isPointer = a.kind == Kind::Press || a.kind == Kind::Release;
        if (isPointer && pointerChanged) {
            break;
        }
        first = false;
        switch (a.kind) {
            case Kind::Press:
                state.pointerDown = true;
                state.pointerHeld = true;
                state.pointerPosition = a.position;
                break;
            case Kind::Release:
                state.pointerUp = true;
                state.pointerHeld = false;
                state.pointerPosition = a.position;
                break;
            case Kind::Scroll:
                state.scroll += a.value;
                break;
            case Kind::Back:
                state.backReleased = true;
                state.held[static_cast<int>(Key::Escape)] = false;
                state.up[static_cast<int>(Key::Escape)] = true;
                break;
            case Kind::KeyDown:
                state.held[static_cast<int>(a.key)] = true;
                state.down[static_cast<int>(a.key)] = true;
                break;
            case Kind::KeyUp:
                state.held[static_cast<int>(a.key)] = false;
                state.up[static_cast<int>(a.key)] = true;
                break;
        }
        pointerChanged = pointerChanged || isPointer;
        queue_.pop_front();
    }
}

}  // namespace hr
