#include "engine/input/held_direction.h"

#include <cmath>

namespace hr {
namespace {
// Past this much of its travel the stick points somewhere; under the lower figure it rests.
constexpr float STICK_PRESS = 0.5f;
constexpr float STICK_RELEASE = 0.3f;
}  // namespace

FocusStep HeldDirection::Update(FocusStep held, double now) {
    if (held != held_) {
        held_ = held;
        next_ = now + FIRST_DELAY;
        return held;
    }
    if (held == FocusStep::None || now < next_) {
        return FocusStep::None;
    }
    // A long frame takes one step, not all it missed.
    next_ = now - next_ >= INTERVAL ? now + INTERVAL : next_ + INTERVAL;
    return held;
}

FocusStep StickDirection(float x, float y, FocusStep current) {
    const float length = std::hypot(x, y);
    if (length < STICK_RELEASE || (current == FocusStep::None && length < STICK_PRESS)) {
        return FocusStep::None;
    }
    if (std::abs(x) > std::abs(y)) {
        return x > 0.0f ? FocusStep::Right : FocusStep::Left;
    }
    return y > 0.0f ? FocusStep::Down : FocusStep::Up;
}

}  // namespace hr
