#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace hr {

// A reward service event; carries nothing.
using AdEvent = Event<>;

// The reward service of a game scene: bonus coins from the coin offer, the second chance of a
// failed run, and the break before a restart. No advertisement is ever shown, so a request
// completes inside the call that makes it, except the bonus-coin reward that uses the period
// up: it waits (a routine) for the network time to stamp. Bonus coins are limited to three a
// period; the counter and the moment the third was taken live in the save store.
class AdsManager : public ComponentOf<AdsManager> {
public:
    // A moment on the wall clock, as the reward period is kept.
    using TimePoint = std::chrono::system_clock::time_point;

    // Save-store key of the bonus-coin counter.
    static constexpr std::string_view COUNT_KEY = "AdCoinCount";
    // Save-store key of the moment the period's rewards were used up.
    static constexpr std::string_view RESET_KEY = "AdCoinReset";
    // RewardCode of the coin offer.
    static constexpr int REWARD_BONUS_COINS = 0;
    // RewardCode of a failed run's second chance.
    static constexpr int REWARD_SECOND_CHANCE = 1;
    // AdCoinCount at or above this: the three bonus-coin rewards of the period are used.
    static constexpr int USED_UP_COUNT = 4;

    // The break before a restart is over; the restart goes on.
    static inline AdEvent OnInterstitialComplete;
    // The grants of the two rewards. The game controller answers them (SecondChanceGranted,
    // GetBonusCoins), so the service does not depend on the game's core.
    static inline AdEvent OnSecondChanceRewarded;
    // The bonus coins were granted.
    static inline AdEvent OnBonusCoinsRewarded;

    // The kind of reward being granted: REWARD_BONUS_COINS, REWARD_SECOND_CHANCE, else none.
    int RewardCode = 0;

    // Checks whether the bonus-coin period has run out (CheckResetTime).
    void Start() override;
    // A reward waiting for its time stops with the component.
    void OnDisable() override;

    // Asks for the reward `rewardCode` names and grants it (see GetAdReward).
    void ShowRewardedAd(int rewardCode);
    // Grants the reward RewardCode names. The bonus-coin reward that uses the period up first
    // waits for the network time to stamp (granted inside the call when no server is set);
    // without a time nothing is granted (logged), and a further one asked for while it waits
    // is dropped.
    void GetAdReward();

    // Raises OnInterstitialComplete before it returns.
    void ShowInterstitial();
    // Makes the three bonus-coin rewards available again once a day has passed since the
    // third one was taken. A routine: it waits for the network time, which also stamps the
    // first start when no reset time is stored yet.
    void CheckResetTime();

    // 1 to 3: the ordinal of the next bonus-coin reward. Stores 1 when absent.
    int AdCoinCount();
    // Stores the bonus-coin counter.
    void SetAdCoinCount(int value);
    // The moment the third reward of the period was taken, as local date-time text; empty
    // until the first start's reset check has stored one.
    std::string AdCoinResetTime();
    // Stores the used-up moment, as FormatLocalTime writes it.
    void SetAdCoinResetTime(const std::string& value);
    // Whether a bonus-coin reward is waiting for the time to stamp it.
    bool RewardWaiting() const { return rewardWaiting_; }

    // The device culture's general date and time ("%x %X" of the process's LC_TIME locale,
    // the C locale unless the program chose another), in the local zone, to the second.
    static std::string FormatLocalTime(TimePoint time);
    // Reads FormatLocalTime's text back; nothing when it does not parse.
    static std::optional<TimePoint> ParseLocalTime(const std::string& text);

private:
    Routine ResetCheck();
    Routine GrantBonusCoins();

    bool rewardWaiting_ = false;
};

}  // namespace hr
