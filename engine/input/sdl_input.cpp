/*
 * Turns SDL events into the engine's frame input. Feed translates mouse, touch and key events into
 * queued actions, while focus and minimise events change flags at once. Poll drains the queue in
 * arrival order each frame and may leave a tail for the next one. Positions are converted to
 * drawable pixels when an event is fed, so SetSizes has to be up to date before Feed runs.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

namespace hr {

void SdlInput::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // Each side is kept at 1 or more because WindowToPixels divides by the window size, which
    // could otherwise be zero.
    windowSize_ = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
}

void SdlInput::SetFocused(bool focused) {
    focused_ = focused;
    if (!focused) {
        // An Escape pressed before the focus went must not count as back if its release arrives
        // later.
        backArmed_ = false;
    }
}

glm::vec2 SdlInput::WindowToPixels(float x, float y) const {
    // Mouse events count in window units from the top left, so they are scaled and flipped. With a
    // 400x800 window and an 800x1600 drawable, (100, 200) becomes (200, 1600 - 400) = (200, 1200).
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
            // An event that doesn't change the button's known state is dropped, so queued mouse
            // presses and releases alternate.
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
            // The precise value keeps fractions of a step; the whole-step count is used when it is
            // zero.
            float steps = event.wheel.preciseY != 0.0f ? event.wheel.preciseY
                                                       : static_cast<float>(event.wheel.y);
            // SDL reports the opposite sign in this mode, so negating keeps positive scroll
            // pointing away from the player.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
            pending_.push_back({Kind::Scroll, {}, steps});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window from the top left, so the window size
            // isn't needed: (0.25, 0.25) on an 800x1600 drawable gives (200, 1200).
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
                    // A second finger still on the screen does not take over; the pointer waits
                    // for the next finger to go down.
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

// Queues the key itself first, then the pointer or back action it stands for, so Poll sees them in
// that order. Keys outside the switch are ignored.
void SdlInput::KeyEvent(const SDL_Event& event, bool down) {
    Key key;
    switch (event.key.keysym.sym) {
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
    // Auto-repeat would count one held key several times in keyboardPresses_, and its single
    // release would not bring the count back to 0.
    if (down && event.key.repeat != 0) {
        return;
    }
    pending_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, 0.0f, key});
    if (key == Key::Space || key == Key::Enter) {
        // A tap on the middle of the play area, for players without a mouse at hand.
        const int before = keyboardPresses_;
        // Space and Enter share one press. Space down (0 to 1) queues Down, Enter down (1 to 2)
        // nothing, Space up (2 to 1) nothing, Enter up (1 to 0) queues Up. The clamp absorbs a
        // release whose press was not counted.
        keyboardPresses_ = down ? keyboardPresses_ + 1 : std::max(keyboardPresses_ - 1, 0);
        if (before == 0 && keyboardPresses_ == 1) {
            pending_.push_back({Kind::Down, drawableSize_ * 0.5f, 0.0f, key, true});
        } else if (before == 1 && keyboardPresses_ == 0) {
            pending_.push_back({Kind::Up, drawableSize_ * 0.5f, 0.0f, key, true});
        }
    } else if (key == Key::Escape) {
        // A release whose press went to another window (say, a dialog closed with Escape) is
        // not ours to act on.
        if (down) {
            // Armed only if the window has focus at the moment of the press; the release then uses
            // it up.
            backArmed_ = focused_;
        } else if (backArmed_) {
            backArmed_ = false;
            pending_.push_back({Kind::Back});
        }
    }
}

void SdlInput::Poll(const InputState& /*previous*/, InputState& state) {
    // Taken from the flags as they stand now, so it does not wait behind queued actions.
    state.background = !focused_ || minimized_;
    bool sawDown = false;
    bool sawUp = false;
    while (!pending_.empty()) {
        const Action& a = pending_.front();
        // A second press (or release) in one frame waits for the next, so none is lost.
        if ((a.kind == Kind::Down && sawDown) || (a.kind == Kind::Up && sawUp)) {
            // Down, Up, Down, Up fed before one poll become two frames with a full click each.
            // Later actions of other kinds wait as well, so the order holds.
            break;
        }
        const auto k = static_cast<std::size_t>(a.key);
        switch (a.kind) {
            case Kind::Move:
                state.pointerPosition = a.position;
                // Several moves in a frame collapse to the last one applied.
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
                // After a click within one frame, pointerDown and pointerUp are both true while
                // pointerHeld is false.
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
                // Held and up for Escape are already set by the KeyUp that KeyEvent queued just
                // before this.
                state.backReleased = true;
                break;
        }
        pending_.pop_front();
    }
}

}  // namespace hr
