#pragma once

#include <chrono>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace hr {

class Label;

// Counts down to the next local midnight, when the bonus-coin offer's day ends, on the label of
// its own interface element: once at enabling and then every second while it is shown.
class AdCoinCooldown : public ComponentOf<AdCoinCooldown> {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::system_clock::duration;

    static constexpr float UPDATE_INTERVAL = 1.0f;  // seconds

    void OnEnable() override;
    void OnDisable() override;

    // Reads the network time and shows what is left of the day. When the time cannot be had
    // the label keeps its text until the next second.
    void UpdateTimer();

    Label* CooldownTimeText() const;
    Duration RemainingTime() const { return remaining_; }

    // One day minus the local time of day of `now`: a whole day at midnight exactly.
    static Duration TimeLeftInDay(TimePoint now);
    // "H:M:S" without leading zeros ("7:5:9"); a whole day reads "0:0:0".
    static std::string CooldownText(TimePoint now);

private:
    ObjectRef<Label> label_;
    RoutineHandle timer_;
    Duration remaining_{};
};

}  // namespace hr
