#pragma once

namespace hr {

// The curve a tween's progress follows; the usual in/out families.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InBack,
    OutBack,
    OutBounce,
    // Overshoots back and forth while travelling and lands exactly on the target:
    // Flash evenly, InFlash mostly at the start, OutFlash mostly at the end.
    Flash,
    InFlash,
    OutFlash,
};

// The tween facility's ease when none is given.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Maps progress t in [0, 1] through the ease; every ease maps 0 to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

}  // namespace hr
