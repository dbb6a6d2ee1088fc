#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace hr {
namespace {
double SdlSeconds() {
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}
constexpr unsigned PAD_UP = 1;
constexpr unsigned PAD_DOWN = 2;
constexpr unsigned PAD_LEFT = 4;
constexpr unsigned PAD_RIGHT = 8;
}  // namespace

SdlInput::SdlInput() : clock_(&SdlSeconds) {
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
    if (padsStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlInput::OpenPad(int deviceIndex) {
    if (!padsStarted_ || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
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

void SdlInput::ClosePad(std::int32_t id) {
    const auto it =
        std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
    if (it == pads_.end()) {
        return;
    }
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // What it held goes with it; another pad's buttons come again with their own events.
    ForgetPadState();
}

void SdlInput::ForgetPadState() {
    padDirections_ = 0;
    stick_ = glm::vec2(0.0f);
    stickDirection_ = FocusStep::None;
    padBackArmed_ = false;
}

void SdlInput::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    windowSize_ = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
}

void SdlInput::SetFocused(bool focused) {
    focused_ = focused;
    if (!focused) {
        backArmed_ = false;
        // Gamepad events stop while another window has the keyboard; a release may be missed.
        ForgetPadState();
    }
}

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
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) {
                return;
            }
            mouseDown_ = down;
            pending_.push_back(
                {down ? Kind::Down : Kind::Up, WindowToPixels(static_cast<float>(event.button.x),
                                                              static_cast<float>(event.button.y))});
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                pending_.push_back(
                    {Kind::Move, WindowToPixels(static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y))});
            }
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            float steps = event.wheel.preciseY != 0.0f ? event.wheel.preciseY
                                                       : static_cast<float>(event.wheel.y);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
            pending_.push_back({Kind::Scroll, {}, steps});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 at(event.tfinger.x * drawableSize_.x,
                               (1.0f - event.tfinger.y) * drawableSize_.y);
            const std::int64_t id = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                // Only the first finger steers the pointer; a second one is ignored.
                if (!fingerDown_) {
                    fingerDown_ = true;
                    finger_ = id;
                    pending_.push_back({Kind::Down, at});
                }
            } else if (fingerDown_ && id == finger_) {
                if (event.type == SDL_FINGERUP) {
                    fingerDown_ = false;
                    pending_.push_back({Kind::Up, at});
                } else {
                    pending_.push_back({Kind::Move, at});
                }
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            KeyEvent(event, event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERDEVICEADDED:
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
            const float v = std::max(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick_.x = v;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick_.y = v;
            }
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

void SdlInput::KeyEvent(const SDL_Event& event, bool down) {
    Key key;
    FocusStep step = FocusStep::None;
    switch (event.key.keysym.sym) {
        case SDLK_UP:
            key = Key::Up;
            step = FocusStep::Up;
            break;
        case SDLK_DOWN:
            key = Key::Down;
            step = FocusStep::Down;
            break;
        case SDLK_LEFT:
            key = Key::Left;
            step = FocusStep::Left;
            break;
        case SDLK_RIGHT:
            key = Key::Right;
            step = FocusStep::Right;
            break;
        case SDLK_TAB:
            key = Key::Tab;
            step = (event.key.keysym.mod & KMOD_SHIFT) != 0 ? FocusStep::Previous : FocusStep::Next;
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
    if (down && step != FocusStep::None) {
        // The focus moves on the key's own repeats too, as text cursors do.
        pending_.push_back({Kind::Focus, {}, 0.0f, key, false, step});
    }
    if (down && event.key.repeat != 0) {
        return;
    }
    pending_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, 0.0f, key});
    if (key == Key::Space || key == Key::Enter) {
        KeyboardTap(key, down);
    } else if (key == Key::Escape) {
        // A release whose press went to another window (say, a dialog closed with Escape) is
        // not ours to act on.
        if (down) {
            backArmed_ = focused_;
        } else if (backArmed_) {
            backArmed_ = false;
            pending_.push_back({Kind::Back});
        }
    }
}

void SdlInput::KeyboardTap(Key key, bool down) {
    // A tap on the middle of the play area, for players without a mouse at hand.
    const int before = keyboardPresses_;
    keyboardPresses_ = down ? keyboardPresses_ + 1 : std::max(keyboardPresses_ - 1, 0);
    if (before == 0 && keyboardPresses_ == 1) {
        pending_.push_back({Kind::Down, drawableSize_ * 0.5f, 0.0f, key, true});
    } else if (before == 1 && keyboardPresses_ == 0) {
        pending_.push_back({Kind::Up, drawableSize_ * 0.5f, 0.0f, key, true});
    }
}

void SdlInput::PadButton(int button, bool down) {
    unsigned direction = 0;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            pending_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, 0.0f, Key::PadA});
            KeyboardTap(Key::PadA, down);
            return;
        case SDL_CONTROLLER_BUTTON_B:
            pending_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, 0.0f, Key::PadB});
            // Like Escape: the back key acts on release, and only for a press we saw.
            if (down) {
                padBackArmed_ = focused_;
            } else if (padBackArmed_) {
                padBackArmed_ = false;
                pending_.push_back({Kind::Back});
            }
            return;
        case SDL_CONTROLLER_BUTTON_START:
            pending_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, 0.0f, Key::PadStart});
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            direction = PAD_UP;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            direction = PAD_DOWN;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            direction = PAD_LEFT;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            direction = PAD_RIGHT;
            break;
        default:
            return;
    }
    padDirections_ = down ? padDirections_ | direction : padDirections_ & ~direction;
}

FocusStep SdlInput::PadDirection() const {
    if ((padDirections_ & PAD_UP) != 0) {
        return FocusStep::Up;
    }
    if ((padDirections_ & PAD_DOWN) != 0) {
        return FocusStep::Down;
    }
    if ((padDirections_ & PAD_LEFT) != 0) {
        return FocusStep::Left;
    }
    if ((padDirections_ & PAD_RIGHT) != 0) {
        return FocusStep::Right;
    }
    return stickDirection_;
}

void SdlInput::Poll(const InputState& /*previous*/, InputState& state) {
    state.background = !focused_ || minimized_;
    bool sawDown = false;
    bool sawUp = false;
    bool sawStep = false;
    while (!pending_.empty()) {
        const Action& a = pending_.front();
        // A second press (or release, or focus step) in one frame waits for the next, so
        // none is lost.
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
    stickDirection_ = StickDirection(stick_.x, stick_.y, stickDirection_);
    const FocusStep padStep = padRepeat_.Update(PadDirection(), clock_());
    if (state.focusStep == FocusStep::None) {
        state.focusStep = padStep;
    }
}

}  // namespace hr
