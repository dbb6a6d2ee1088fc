#include "engine/input/device_input.h"

#include <algorithm>
#include <chrono>

namespace hr {
namespace {

using Kind = InputQueue::Kind;

constexpr unsigned ALL_PAD_BUTTONS =
    PAD_A | PAD_B | PAD_START | PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FocusStep StepOf(Key key, bool shift) {
    switch (key) {
        case Key::Up:
            return FocusStep::Up;
        case Key::Down:
            return FocusStep::Down;
        case Key::Left:
            return FocusStep::Left;
        case Key::Right:
            return FocusStep::Right;
        case Key::Tab:
            return shift ? FocusStep::Previous : FocusStep::Next;
        default:
            return FocusStep::None;
    }
}

}  // namespace

DeviceInput::DeviceInput(InputDevice first) : clock_(&SteadySeconds), lastDevice_(first) {}

void DeviceInput::SetFocused(bool focused) {
    focused_ = focused;
    if (focused) {
        return;
    }
    // Disarmed first, so letting go of Escape or B does not go back.
    backArmed_ = false;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        if (keysHeld_[k]) {
            KeyEvent(static_cast<Key>(k), false, false, false);
        }
    }
    ForgetPads();
}

void DeviceInput::Mouse(bool down, glm::vec2 at) {
    if (down == mouseDown_) {
        return;
    }
    mouseDown_ = down;
    if (down) {
        lastDevice_ = InputDevice::Mouse;
    }
    queue_.Push({down ? Kind::Down : Kind::Up, at});
}

void DeviceInput::MouseMove(glm::vec2 at) {
    lastDevice_ = InputDevice::Mouse;
    queue_.Push({Kind::Move, at});
}

void DeviceInput::Wheel(float steps) {
    lastDevice_ = InputDevice::Mouse;
    queue_.Push({Kind::Scroll, {}, steps});
}

void DeviceInput::Finger(std::int64_t id, FingerPhase phase, glm::vec2 at) {
    if (phase != FingerPhase::Up) {
        lastDevice_ = InputDevice::Touch;
    }
    if (phase == FingerPhase::Down) {
        // Only the first finger steers the pointer; a second one is ignored.
        if (!fingerDown_) {
            fingerDown_ = true;
            finger_ = id;
            queue_.Push({Kind::Down, at});
        }
    } else if (fingerDown_ && id == finger_) {
        if (phase == FingerPhase::Up) {
            fingerDown_ = false;
            queue_.Push({Kind::Up, at});
        } else {
            queue_.Push({Kind::Move, at});
        }
    }
}

void DeviceInput::KeyEvent(Key key, bool down, bool repeat, bool shift) {
    const auto k = static_cast<std::size_t>(key);
    if (!down && !keysHeld_[k]) {
        // Its press went to another window, or we let go of it when the keyboard left.
        return;
    }
    if (down) {
        lastDevice_ = InputDevice::Keyboard;
    }
    const FocusStep step = StepOf(key, shift);
    if (down && step != FocusStep::None) {
        // The focus moves on the key's own repeats too, as text cursors do.
        queue_.Push({Kind::Focus, {}, 0.0f, key, false, step});
    }
    if (down && (repeat || keysHeld_[k])) {
        return;
    }
    keysHeld_[k] = down;
    Push(down ? Kind::KeyDown : Kind::KeyUp, key);
    if (key == Key::Space || key == Key::Enter) {
        KeyboardTap(key, down);
    } else if (key == Key::Escape) {
        // A release whose press went to another window (say, a dialog closed with Escape) is
        // not ours to act on.
        if (down) {
            backArmed_ = focused_;
        } else if (backArmed_) {
            backArmed_ = false;
            queue_.Push({Kind::Back});
        }
    }
}

void DeviceInput::KeyboardTap(Key key, bool down) {
    // A tap on the middle of the play area, for players without a mouse at hand.
    const int before = keyboardPresses_;
    keyboardPresses_ = down ? keyboardPresses_ + 1 : std::max(keyboardPresses_ - 1, 0);
    if (before == 0 && keyboardPresses_ == 1) {
        queue_.Push({Kind::Down, drawableSize_ * 0.5f, 0.0f, key, true});
    } else if (before == 1 && keyboardPresses_ == 0) {
        queue_.Push({Kind::Up, drawableSize_ * 0.5f, 0.0f, key, true});
    }
}

void DeviceInput::PadButton(PadButtonBit button, bool down) {
    if (((padHeld_ & button) != 0) == down) {
        return;
    }
    padHeld_ = down ? padHeld_ | button : padHeld_ & ~button;
    if (down) {
        lastDevice_ = InputDevice::Gamepad;
    }
    switch (button) {
        case PAD_A:
            Push(down ? Kind::KeyDown : Kind::KeyUp, Key::PadA);
            KeyboardTap(Key::PadA, down);
            return;
        case PAD_B:
            Push(down ? Kind::KeyDown : Kind::KeyUp, Key::PadB);
            // Like Escape: the back key acts on release, and only for a press we saw.
            if (down) {
                padBackArmed_ = focused_;
            } else if (padBackArmed_) {
                padBackArmed_ = false;
                queue_.Push({Kind::Back});
            }
            return;
        case PAD_START:
            Push(down ? Kind::KeyDown : Kind::KeyUp, Key::PadStart);
            return;
        default:
            // The D-pad is read as a held direction when the frame is polled.
            return;
    }
}

void DeviceInput::SetPadButtons(unsigned held) {
    padIgnored_ &= held;
    const unsigned counted = held & ~padIgnored_ & ALL_PAD_BUTTONS;
    for (unsigned bit = 1; bit <= PAD_RIGHT; bit <<= 1) {
        if (((counted ^ padHeld_) & bit) != 0) {
            PadButton(static_cast<PadButtonBit>(bit), (counted & bit) != 0);
        }
    }
}

void DeviceInput::ForgetPads() {
    padBackArmed_ = false;
    padIgnored_ = padHeld_;
    for (const PadButtonBit button : {PAD_A, PAD_B, PAD_START}) {
        PadButton(button, false);
    }
    padHeld_ = 0;
    stick_ = glm::vec2(0.0f);
    stickDirection_ = FocusStep::None;
}

FocusStep DeviceInput::PadDirection() const {
    if ((padHeld_ & PAD_UP) != 0) {
        return FocusStep::Up;
    }
    if ((padHeld_ & PAD_DOWN) != 0) {
        return FocusStep::Down;
    }
    if ((padHeld_ & PAD_LEFT) != 0) {
        return FocusStep::Left;
    }
    if ((padHeld_ & PAD_RIGHT) != 0) {
        return FocusStep::Right;
    }
    return stickDirection_;
}

void DeviceInput::Poll(InputState& state) {
    queue_.Drain(state);
    const FocusStep stickBefore = stickDirection_;
    stickDirection_ = StickDirection(stick_.x, stick_.y, stickDirection_);
    if (stickDirection_ != FocusStep::None && stickDirection_ != stickBefore) {
        lastDevice_ = InputDevice::Gamepad;
    }
    state.lastDevice = lastDevice_;
    const FocusStep padStep = padRepeat_.Update(PadDirection(), clock_());
    if (state.focusStep == FocusStep::None) {
        state.focusStep = padStep;
    }
}

}  // namespace hr
