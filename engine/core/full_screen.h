#pragma once

#include <functional>
#include <optional>

#include "engine/core/world.h"

namespace hr {

// The window's full screen as the game switches it (a settings screen, say). The windowed run
// hands in its window's own; a world without a window has none to offer, and Available() is
// false. A change asked for during a frame is made by the window between frames.
class FullScreenSwitch : public WorldSystem {
public:
    // Whether the window is in full screen now; set by the window.
    std::function<bool()> IsOn;
    // Asks the window for full screen or for its normal place; set by the window.
    std::function<void(bool)> Set;

    // There is a window whose full screen can be switched.
    bool Available() const { return IsOn && Set; }
    // The window's full screen, or the one asked for when it is still to come.
    bool On() const { return asked_.value_or(Available() && IsOn()); }
    // Asks for full screen (or for leaving it); does nothing without a window.
    void Switch(bool on) {
        if (Available()) {
            asked_ = on;
            Set(on);
        }
    }
    // The window made the change asked for (or refused it): On() reads the window again.
    void Settle() { asked_.reset(); }

private:
    std::optional<bool> asked_;
};

}  // namespace hr
