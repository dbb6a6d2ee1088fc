#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace hr {

class Label;

// Counts down to the next local midnight, when the bonus-coin offer's day ends, on the label of
// its own interface element: as soon as the network time has answered after enabling, and then
// every second while it is shown. One answer serves the whole showing: the countdown counts on
// from it by the device clock.
class AdCoinCooldown : public ComponentOf<AdCoinCooldown> {
public:
    // A moment on the wall clock, which the reward period follows.
    using TimePoint = std::chrono::system_clock::time_point;
    // A span of wall-clock time.
    using Duration = std::chrono::system_clock::duration;

    static constexpr float UPDATE_INTERVAL = 1.0f;  // seconds

    // Finds the label and starts counting down once the network time answers.
    void OnEnable() override;
    // Stops the countdown and clears the label.
    void OnDisable() override;

    // Shows what is left of the day, counted on from the last network time answer; nothing
    // before one has come. When an answer has no time the label keeps its text, and the
    // question is asked again a second later.
    void UpdateTimer();

    // The label the countdown writes to; null before it is enabled.
    Label* CooldownTimeText() const;
    // What was left of the day at the last update.
    Duration RemainingTime() const { return remaining_; }

    // One day minus the local time of day of `now`: a whole day at midnight exactly.
    static Duration TimeLeftInDay(TimePoint now);
    // "H:M:S" without leading zeros ("7:5:9"); a whole day reads "0:0:0".
    static std::string CooldownText(TimePoint now);

private:
    Routine Countdown();

    ObjectRef<Label> label_;
    RoutineHandle timer_;
    Duration remaining_{};
    // The network time of the answer this showing counts from, and the device clock then.
    std::optional<std::pair<TimePoint, TimePoint>> base_;
};

}  // namespace hr
