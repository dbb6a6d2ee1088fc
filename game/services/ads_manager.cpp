#include "game/services/ads_manager.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/store/save_store.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"

namespace hr {
namespace {

// The culture's short date and long time, as the process's LC_TIME locale writes them.
constexpr const char* DATE_TIME_FORMAT = "%x %X";

SaveStore& Saves() {
    return GameEnvironment::Get().saves();
}

}  // namespace

void AdsManager::Start() {
    // There is no advertising runtime to set up: the rewards are granted directly.
    CheckResetTime();
}

void AdsManager::ShowRewardedAd(int rewardCode) {
    RewardCode = rewardCode;
    GetAdReward();
}

void AdsManager::GetAdReward() {
    if (RewardCode != REWARD_BONUS_COINS && RewardCode != REWARD_SECOND_CHANCE) {
        return;
    }
    AdEvent& grant =
        RewardCode == REWARD_SECOND_CHANCE ? OnSecondChanceRewarded : OnBonusCoinsRewarded;
    if (!grant.HasSubscribers()) {
        Log::Warning("no game controller to grant the reward");
        return;
    }
    if (RewardCode == REWARD_SECOND_CHANCE) {
        grant.Raise();
        return;
    }
    const int count = AdCoinCount() + 1;
    // The reward that uses the period up stamps its moment; without a time to stamp, nothing
    // is granted, so the period cannot end up used up with no time to end it from.
    std::string resetTime;
    if (count >= USED_UP_COUNT) {
        const NetworkTimeResult now = GameServices::GetNistTime();
        if (!now.time) {
            Log::Warning("no bonus coins granted: the time of the reward cannot be had (" +
                         now.error + ")");
            return;
        }
        resetTime = FormatLocalTime(*now.time);
    }
    grant.Raise();
    SetAdCoinCount(count);
    if (!resetTime.empty()) {
        SetAdCoinResetTime(resetTime);
    }
}

void AdsManager::ShowInterstitial() {
    OnInterstitialComplete.Raise();
}

void AdsManager::CheckResetTime() {
    const std::optional<std::string> stored = StoredResetTime();
    const int count = AdCoinCount();
    if (!stored) {
        return;  // absent, and no time to store: nothing to compare with at this start
    }

    const std::optional<TimePoint> resetAt = ParseLocalTime(*stored);
    if (!resetAt) {
        // Unreadable (say, written under another locale): left alone it would keep the rewards
        // used up for good.
        if (count >= USED_UP_COUNT) {
            Log::Warning("the bonus-coin reset time \"" + stored->substr(0, 40) +
                         "\" cannot be read; making the rewards available again");
            SetAdCoinCount(1);
        }
        return;
    }
    const NetworkTimeResult now = GameServices::GetNistTime();
    if (!now.time) {
        Log::Warning("the bonus-coin period was not checked: " + now.error);
        return;
    }
    if (*now.time >= *resetAt + std::chrono::hours(24) && count >= USED_UP_COUNT) {
        SetAdCoinCount(1);
    }
}

int AdsManager::AdCoinCount() {
    if (const std::optional<std::int64_t> v = Saves().LoadInt(COUNT_KEY)) {
        return static_cast<int>(*v);
    }
    SetAdCoinCount(1);
    return 1;
}

void AdsManager::SetAdCoinCount(int value) {
    Saves().SaveInt(COUNT_KEY, value);
}

std::string AdsManager::AdCoinResetTime() {
    return StoredResetTime().value_or(std::string());
}

std::optional<std::string> AdsManager::StoredResetTime() {
    if (std::optional<std::string> v = Saves().LoadText(RESET_KEY)) {
        return v;
    }
    const NetworkTimeResult stamp = GameServices::GetNistTime();
    if (!stamp.time) {
        Log::Warning("the bonus-coin reset time was not stored: " + stamp.error);
        return std::nullopt;
    }
    SetAdCoinResetTime(FormatLocalTime(*stamp.time));
    // Asked again: what is returned may be a moment later than what was stored.
    const NetworkTimeResult again = GameServices::GetNistTime();
    return FormatLocalTime(again.time.value_or(*stamp.time));
}

void AdsManager::SetAdCoinResetTime(const std::string& value) {
    Saves().SaveText(RESET_KEY, value);
}

std::string AdsManager::FormatLocalTime(TimePoint time) {
    const std::tm local = Application::ToLocal(time);
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, DATE_TIME_FORMAT, &local);
    return std::string(text, n);
}

std::optional<AdsManager::TimePoint> AdsManager::ParseLocalTime(const std::string& text) {
    std::tm local{};
    const char* end = strptime(text.c_str(), DATE_TIME_FORMAT, &local);
    if (end == nullptr) {
        return std::nullopt;
    }
    for (; *end != '\0'; ++end) {
        if (*end != ' ') {
            return std::nullopt;  // trailing blanks are fine, anything else is not
        }
    }
    local.tm_isdst = -1;  // let the zone's rules say whether summer time applied
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace hr
