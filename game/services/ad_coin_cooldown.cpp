/*
 * Shows the time left until local midnight on a label, driven by a routine that runs between
 * enable and disable. The routine first obtains one network time and pairs it with the device
 * clock's reading at that moment. Each later tick adds the device time elapsed since then, and the
 * label text and the remaining time are both computed from that one sum.
 */
#include "game/services/ad_coin_cooldown.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/label.h"
#include "game/services/game_services.h"

namespace hr {

void AdCoinCooldown::OnEnable() {
    label_ = gameObject().GetComponent<Label>();
    // Cleared before the routine starts, since Countdown asks for a time only while no base is
    // held.
    base_.reset();
    timer_ = StartRoutine(Countdown());
}

void AdCoinCooldown::OnDisable() {
    StopRoutine(timer_);
    timer_ = {};
    if (Label* label = label_.Get()) {
        label->SetText("");
    }
}

Routine AdCoinCooldown::Countdown() {
    while (!base_) {
        const std::shared_ptr<const NetworkTimeAnswer> answer = GameServices::GetNistTime();
        while (!answer->Ready()) {
            co_await NextFrame();
        }
        if (const std::optional<TimePoint> time = answer->Result().time) {
            base_.emplace(*time, Application::Now());
            break;
        }
        // The label keeps its text; the next second asks again.
        Log::Warning("the bonus-coin countdown has no time: " + answer->Result().error);
        co_await WaitSeconds(UPDATE_INTERVAL);
    }
    while (true) {
        UpdateTimer();
        co_await WaitSeconds(UPDATE_INTERVAL);
    }
}

void AdCoinCooldown::UpdateTimer() {
    if (!base_) {
        return;
    }
    const TimePoint now = base_->first + (Application::Now() - base_->second);
    remaining_ = TimeLeftInDay(now);
    if (Label* label = label_.Get()) {
        label->SetText(CooldownText(now));
    }
}

Label* AdCoinCooldown::CooldownTimeText() const {
    return label_.Get();
}

AdCoinCooldown::Duration AdCoinCooldown::TimeLeftInDay(TimePoint now) {
    using namespace std::chrono;
    const std::tm local = Application::ToLocal(now);
    // The fraction is added back because std::tm holds whole seconds only.
    const auto sinceSecond = now.time_since_epoch() - floor<seconds>(now.time_since_epoch());
    const Duration timeOfDay =
        hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec) + sinceSecond;
    return hours(24) - timeOfDay;
}

std::string AdCoinCooldown::CooldownText(TimePoint now) {
    // With 7 h 5 min 9.4 s left, the floor is 25509: 25509 / 3600 = 7, 425 % 60 = 5 and 25509 % 60
    // = 9.
    const long long left = std::chrono::floor<std::chrono::seconds>(TimeLeftInDay(now)).count();
    // The components of the span, as a clock shows them: a whole day reads 0:0:0.
    return std::to_string(left / 3600 % 24) + ":" + std::to_string(left / 60 % 60) + ":" +
           std::to_string(left % 60);
}

}  // namespace hr
