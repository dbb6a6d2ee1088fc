#pragma once

#include "engine/input/input.h"

namespace hr {

// Turns a direction held on a gamepad (the D-pad or the left stick) into focus steps: one at
// once, then after a pause one every little while, as a held arrow key repeats.
class HeldDirection {
public:
    // Seconds from the first step to the first repeat.
    static constexpr double FIRST_DELAY = 0.4;
    // Seconds between repeats.
    static constexpr double INTERVAL = 0.12;

    // The step to take at `now` (seconds) while `held` is held; None when there is none to take.
    FocusStep Update(FocusStep held, double now);

private:
    FocusStep held_ = FocusStep::None;
    double next_ = 0.0;
};

// The left stick as a direction: the axes run from -1 to 1 (y down, as SDL gives them). The
// stick must leave the dead zone clearly to count and come back well inside it to let go, so
// a stick resting near its edge neither flickers nor drifts. `current` is the direction it
// held until now.
FocusStep StickDirection(float x, float y, FocusStep current);

}  // namespace hr
