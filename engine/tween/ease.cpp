/*
 * Maps a tween's progress t to an eased fraction. EaseValue pins both ends and then picks a
 * formula by Ease, calling Bounce or Wobble for the curves that need them; it keeps no state
 * between calls.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace hr {
namespace {
constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;
constexpr float FLASH_AMPLITUDE = 0.08f;
constexpr float FLASH_TURNS = 2.0f;  // back-and-forth swings over the whole move

// Four parabolas of equal steepness that meet at 1, with low points at 0.75, 0.9375 and 0.984375.
// At t = 2/2.75 the second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 1.
float Bounce(float t) {
    if (t < 1.0f / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Zero at t = 0, 0.5 and 1, and first peaks at 0.08 when t = 0.125.
float Wobble(float t) {
    return FLASH_AMPLITUDE * std::sin(2.0f * PI * FLASH_TURNS * t);
}
}  // namespace

float EaseValue(Ease ease, float t) {
    // Makes the ends exact: the InExpo formula alone would give about 0.001 at 0, and OutExpo
    // about 0.999 at 1.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InSine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine:
            return std::sin(t * PI / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InBack:
            // Dips below zero first, to about -0.088 at t = 0.5. OutBack mirrors it and passes 1,
            // so callers must accept results outside 0 to 1.
            return (BACK + 1.0f) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
        }
        case Ease::OutBounce:
            return Bounce(t);
        case Ease::Flash:
            return t + Wobble(t);
        case Ease::InFlash:
            // The swing fades out towards the end here; OutFlash scales it by t, so there it grows
            // instead.
            return t * t + Wobble(t) * (1.0f - t);
        case Ease::OutFlash:
            return 1.0f - (1.0f - t) * (1.0f - t) + Wobble(t) * t;
    }
    // A value that matches no case moves linearly.
    return t;
}

}  // namespace hr
