/*
 * Rebuilds one world's input snapshot each frame and answers queries from it. PreUpdate carries
 * the lasting fields over, then lets the backend add the frame's events; the static getters read
 * that same snapshot through State(). The Mark calls set flags on it, which later readers in the
 * frame see and the next PreUpdate clears.
 */
#include "engine/input/input.h"

namespace hr {
namespace {
InputSystem* Sys() {
    World* w = World::Current();
    // The first query in a world creates its InputSystem, so null here means only that there is no
    // current world.
    return w != nullptr ? &w->GetOrAddSystem<InputSystem>() : nullptr;
}
const InputState& Empty() {
    static const InputState empty;
    return empty;
}
}  // namespace

void InputSystem::PreUpdate(World& /*world*/) {
    const InputState previous = state;
    // A fresh state clears the one-frame facts (down, up, scroll, focus step, taken flags).
    // Without the copies below, a key held across frames would read as released.
    state = InputState{};
    state.pointerHeld = previous.pointerHeld;
    state.pointerPosition = previous.pointerPosition;
    state.held = previous.held;
    state.background = previous.background;
    state.lastDevice = previous.lastDevice;
    if (backend) {
        backend->Poll(previous, state);
    }
}

const InputState& Input::State() {
    InputSystem* s = Sys();
    return s != nullptr ? s->state : Empty();
}

bool Input::PointerPressedThisFrame() {
    // The answer can change within a frame: a press reads true until MarkPressTaken runs, then
    // false.
    return State().pointerDown && !State().pressTaken;
}
bool Input::RawPointerPressed() {
    return State().pointerDown;
}
bool Input::PointerReleasedThisFrame() {
    return State().pointerUp;
}
bool Input::PointerHeld() {
    return State().pointerHeld;
}
glm::vec2 Input::PointerPosition() {
    return State().pointerPosition;
}
bool Input::PointerFromKeyboard() {
    return State().pointerFromKeyboard;
}
float Input::ScrollDelta() {
    return State().scroll;
}
bool Input::BackKeyReleased() {
    return State().backReleased;
}
bool Input::GetKey(Key key) {
    return State().held[static_cast<int>(key)];
}
bool Input::GetKeyDown(Key key) {
    return State().down[static_cast<int>(key)];
}
bool Input::GetKeyUp(Key key) {
    return State().up[static_cast<int>(key)];
}
bool Input::ConfirmPressed() {
    return GetKeyDown(Key::Enter) || GetKeyDown(Key::Space) || GetKeyDown(Key::PadA);
}
FocusStep Input::FocusStepThisFrame() {
    return State().focusStep;
}
void Input::MarkConfirmTaken() {
    if (InputSystem* s = Sys()) {
        s->state.confirmTaken = true;
    }
}
bool Input::ConfirmTaken() {
    return State().confirmTaken;
}
bool Input::InBackground() {
    return State().background;
}
InputDevice Input::LastDevice() {
    return State().lastDevice;
}

void Input::MarkPressTaken() {
    if (InputSystem* s = Sys()) {
        s->state.pressTaken = true;
    }
}
bool Input::PressTaken() {
    return State().pressTaken;
}

void Input::Install(World& world, std::unique_ptr<InputBackend> backend) {
    // The assignment destroys the backend installed before, so pointers from an earlier Backend()
    // call dangle.
    world.GetOrAddSystem<InputSystem>().backend = std::move(backend);
}

InputBackend* Input::Backend(World& world) {
    InputSystem* s = world.GetSystem<InputSystem>();
    return s != nullptr ? s->backend.get() : nullptr;
}

}  // namespace hr
