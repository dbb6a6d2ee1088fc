/*
 * Translates SDL events into calls on one DeviceInput, input_, which carries input from event to
 * frame. Feed sorts an event by type and passes on its position, key, button or stick value, and
 * Poll then has input_ fill the frame's state, so a frame's events must be fed before its Poll.
 * Positions are scaled with the sizes last given to SetSizes, so a resize has to arrive there
 * before the events that follow it. Gamepads stay in pads_ from OpenPad until ClosePad or the
 * destructor closes them.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace hr {

// When SDL cannot start its controllers, padsStarted_ stays false and OpenPad returns at once;
// mouse, touch and keys work without them.
SdlInput::SdlInput() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("gamepads are not available: ") + SDL_GetError());
        return;
    }
    padsStarted_ = true;
    // Those plugged in before we started; SDL also announces them, and each opens once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        OpenPad(i);
    }
}

SdlInput::~SdlInput() {
    for (const Pad& pad : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    // SDL counts the starts of a subsystem, so this quit must match a start that succeeded here,
    // and it comes after the controllers are closed.
    if (padsStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// The index is a place in SDL's current device list and shifts as pads come and go, so a pad is
// remembered by its instance id, which holds while it stays connected.
void SdlInput::OpenPad(int deviceIndex) {
    if (!padsStarted_ || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts repeated opens of one device, and a second would need a second close, while an
    // entry in pads_ is closed once.
    const bool open =
        std::any_of(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
    if (open) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Warning(std::string("a gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    pads_.push_back({id, controller});
}

// Takes the instance id, not a device index. An id that is not in pads_, such as a pad that failed
// to open, leaves the held input alone.
void SdlInput::ClosePad(std::int32_t id) {
    const auto it =
        std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
    if (it == pads_.end()) {
        return;
    }
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // What it held goes with it; another pad's buttons come again with their own events.
    input_.ForgetPads();
}

// Both sizes are kept at 1 or more, so a window reported as 0 by 0 cannot make WindowToPixels
// divide by zero.
void SdlInput::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    windowSize_ = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
    input_.SetDrawableSize(drawableSize_);
}

// SDL counts y from the top, hence the subtraction. With a 540x960 window and a 1080x1920 drawable
// the scale is 2, and (100, 200) becomes (200, 1520).
glm::vec2 SdlInput::WindowToPixels(float x, float y) const {
    const glm::vec2 scale = drawableSize_ / windowSize_;
    return {x * scale.x, drawableSize_.y - y * scale.y};
}

void SdlInput::Feed(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events too; the copies SDL makes for the mouse would
            // press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return;
            }
            input_.Mouse(event.type == SDL_MOUSEBUTTONDOWN,
                         WindowToPixels(static_cast<float>(event.button.x),
                                        static_cast<float>(event.button.y)));
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input_.MouseMove(WindowToPixels(static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y)));
            }
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            // The precise value carries fractions of a step from smooth wheels and trackpads; when
            // it is zero, the whole steps are used.
            float steps = event.wheel.preciseY != 0.0f ? event.wheel.preciseY
                                                       : static_cast<float>(event.wheel.y);
            // With flipped (natural) scrolling SDL reports the opposite sign; negating it makes
            // away from the player positive again.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
            input_.Wheel(steps);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window from 0 to 1, so they scale straight to
            // the drawable without WindowToPixels. On 1080x1920, (0.5, 0.25) becomes (540, 1440).
            const glm::vec2 at(event.tfinger.x * drawableSize_.x,
                               (1.0f - event.tfinger.y) * drawableSize_.y);
            const FingerPhase phase = event.type == SDL_FINGERDOWN ? FingerPhase::Down
                                      : event.type == SDL_FINGERUP ? FingerPhase::Up
                                                                   : FingerPhase::Move;
            input_.Finger(event.tfinger.fingerId, phase, at);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            KeyEvent(event, event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad this field is a device index; for a removed one it is the instance
            // id.
            OpenPad(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            // Axis values run from -32768 to 32767, so the lowest one divides to just past -1 and
            // is clamped.
            const float v = std::max(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f);
            // An event carries one axis, so the other is read back from input_ to keep it. The
            // sign of y stays SDL's, positive downwards.
            glm::vec2 stick = input_.Stick();
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick.x = v;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick.y = v;
            }
            input_.SetStick(stick);
            return;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetMinimized(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetMinimized(false);
                    break;
                default:
                    break;
            }
            return;
        default:
            return;
    }
}

// Keys are matched by their symbol in the current layout, not by their place on the keyboard. An
// unlisted key returns before the unset `key` is read, and repeats are passed on marked as such.
void SdlInput::KeyEvent(const SDL_Event& event, bool down) {
    Key key;
    switch (event.key.keysym.sym) {
        case SDLK_UP:
            key = Key::Up;
            break;
        case SDLK_DOWN:
            key = Key::Down;
            break;
        case SDLK_LEFT:
            key = Key::Left;
            break;
        case SDLK_RIGHT:
            key = Key::Right;
            break;
        case SDLK_TAB:
            key = Key::Tab;
            break;
        case SDLK_SPACE:
            key = Key::Space;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = Key::Enter;
            break;
        case SDLK_ESCAPE:
            key = Key::Escape;
            break;
        case SDLK_F11:
            key = Key::F11;
            break;
        default:
            return;
    }
    input_.KeyEvent(key, down, event.key.repeat != 0, (event.key.keysym.mod & KMOD_SHIFT) != 0);
}

// The pad's id is not passed along, so the buttons of several pads act as those of one.
void SdlInput::PadButton(int button, bool down) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            input_.PadButton(PAD_A, down);
            return;
        case SDL_CONTROLLER_BUTTON_B:
            input_.PadButton(PAD_B, down);
            return;
        case SDL_CONTROLLER_BUTTON_START:
            input_.PadButton(PAD_START, down);
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            input_.PadButton(PAD_UP, down);
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            input_.PadButton(PAD_DOWN, down);
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            input_.PadButton(PAD_LEFT, down);
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            input_.PadButton(PAD_RIGHT, down);
            return;
        default:
            return;
    }
}

void SdlInput::Poll(const InputState& /*previous*/, InputState& state) {
    state.background = !input_.Focused() || minimized_;
    input_.Poll(state);
}

}  // namespace hr
