#include "game/services/ad_coin_cooldown.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/label.h"
#include "game/services/game_services.h"

namespace hr {

void AdCoinCooldown::OnEnable() {
    label_ = gameObject().GetComponent<Label>();
    // The first call comes at once; the next second tries again when it had no time.
    timer_ = InvokeRepeating([this] { UpdateTimer(); }, 0.0f, UPDATE_INTERVAL);
}

void AdCoinCooldown::OnDisable() {
    StopRoutine(timer_);
    timer_ = {};
    if (Label* label = label_.Get()) {
        label->SetText("");
    }
}

void AdCoinCooldown::UpdateTimer() {
    const NetworkTimeResult now = GameServices::GetNistTime();
    if (!now.time) {
        // The label keeps its text; the next second tries again.
        Log::Warning("the bonus-coin countdown has no time: " + now.error);
        return;
    }
    remaining_ = TimeLeftInDay(*now.time);
    if (Label* label = label_.Get()) {
        label->SetText(CooldownText(*now.time));
    }
}

Label* AdCoinCooldown::CooldownTimeText() const {
    return label_.Get();
}

AdCoinCooldown::Duration AdCoinCooldown::TimeLeftInDay(TimePoint now) {
    using namespace std::chrono;
    const std::tm local = Application::ToLocal(now);
    const auto sinceSecond = now.time_since_epoch() - floor<seconds>(now.time_since_epoch());
    const Duration timeOfDay =
        hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec) + sinceSecond;
    return hours(24) - timeOfDay;
}

std::string AdCoinCooldown::CooldownText(TimePoint now) {
    const long long left = std::chrono::floor<std::chrono::seconds>(TimeLeftInDay(now)).count();
    // The components of the span, as a clock shows them: a whole day reads 0:0:0.
    return std::to_string(left / 3600 % 24) + ":" + std::to_string(left / 60 % 60) + ":" +
           std::to_string(left % 60);
}

}  // namespace hr
