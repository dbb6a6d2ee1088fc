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

void AdsManager::OnDisable() {
    rewardWaiting_ = false;  // its routine stopped with the component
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
    if (rewardWaiting_) {
        // The one before may use the period up: this one would be a fourth.
        Log::Warning("a bonus-coin reward is still waiting for its time; this one is dropped");
        return;
    }
    StartRoutine(GrantBonusCoins());
}

Routine AdsManager::GrantBonusCoins() {
    // The reward that uses the period up stamps its moment; without a time to stamp, nothing
    // is granted, so the period cannot end up used up with no time to end it from.
    std::optional<TimePoint> stamp;
    if (AdCoinCount() + 1 >= USED_UP_COUNT) {
        rewardWaiting_ = true;
        const std::shared_ptr<const NetworkTimeAnswer> now = GameServices::GetNistTime();
        while (!now->Ready()) {
            co_await NextFrame();
        }
        rewardWaiting_ = false;
        if (!now->Result().time) {
            Log::Warning("no bonus coins granted: the time of the reward cannot be had (" +
                         now->Result().error + ")");
            co_return;
        }
        stamp = now->Result().time;
        if (!OnBonusCoinsRewarded.HasSubscribers()) {
            Log::Warning("no game controller to grant the reward");
            co_return;
        }
    }
    OnBonusCoinsRewarded.Raise();
    const int count = AdCoinCount() + 1;
    SetAdCoinCount(count);
    if (stamp && count >= USED_UP_COUNT) {
        SetAdCoinResetTime(FormatLocalTime(*stamp));
    }
}

void AdsManager::ShowInterstitial() {
    OnInterstitialComplete.Raise();
}

void AdsManager::CheckResetTime() {
    StartRoutine(ResetCheck());
}

Routine AdsManager::ResetCheck() {
    AdCoinCount();  // stored as 1 on the first start
    const std::optional<std::string> stored = GameEnvironment::Get().saves().LoadText(RESET_KEY);
    const std::optional<TimePoint> resetAt = stored ? ParseLocalTime(*stored) : std::nullopt;
    if (stored && !resetAt) {
        // Unreadable (say, written under another locale): left alone it would keep the rewards
        // used up for good.
        if (AdCoinCount() >= USED_UP_COUNT) {
            Log::Warning("the bonus-coin reset time \"" + stored->substr(0, 40) +
                         "\" cannot be read; making the rewards available again");
            SetAdCoinCount(1);
        }
        co_return;
    }
    // One answer serves the whole check: the first start's stamp, or the time compared.
    const std::shared_ptr<const NetworkTimeAnswer> now = GameServices::GetNistTime();
    while (!now->Ready()) {
        co_await NextFrame();
    }
    const NetworkTimeResult& time = now->Result();
    if (!resetAt) {
        // The first start stamps the time: a day has not passed since that.
        if (time.time) {
            SetAdCoinResetTime(FormatLocalTime(*time.time));
        } else {
            Log::Warning("the bonus-coin reset time was not stored: " + time.error);
        }
        co_return;
    }
    if (!time.time) {
        Log::Warning("the bonus-coin period was not checked: " + time.error);
        co_return;
    }
    if (*time.time >= *resetAt + std::chrono::hours(24) && AdCoinCount() >= USED_UP_COUNT) {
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
    return Saves().LoadText(RESET_KEY).value_or(std::string());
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
