/*
 * Holds the state of the current run and passes rule events on to whoever subscribed. Engines call
 * methods such as AddStack or StackFailed, which update the shared numbers first and then raise a
 * static event, so listeners read the new values. Coins and best scores go through GameServices
 * and fall back to 0 or do nothing while it is absent; the rating and sound settings go straight
 * to the preference store.
 */
#include "game/core/game_controller.h"

#include <stdexcept>

#include "engine/core/math.h"
#include "engine/store/preference_store.h"
#include "game/services/ads_manager.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"

namespace hr {
namespace {
constexpr std::string_view RATED_KEY = "rated";
constexpr std::string_view AUDIO_KEY = "audioOn";

// Reading has a side effect: a missing key is written with the fallback, so later reads find it
// stored.
int ReadPreference(std::string_view key, int fallback) {
    PreferenceStore& prefs = GameEnvironment::Get().preferences();
    if (!prefs.HasKey(key)) {
        prefs.SetInt(key, fallback);
        return fallback;
    }
    return static_cast<int>(prefs.GetInt(key, fallback));
}
}  // namespace

const char* ModeKeyword(GameMode mode) {
    switch (mode) {
        case GameMode::Classic:
            return "classic";
        case GameMode::Flip:
            return "flip";
        case GameMode::Pro:
            return "pro";
        case GameMode::Timer:
            return "timer";
    }
    // Reached only by a value outside the enumerators, such as one cast from a stray integer.
    return "classic";
}

const char* StateKeyword(GameState state) {
    switch (state) {
        case GameState::Home:
            return "home";
        case GameState::SkinShop:
            return "skin_shop";
        case GameState::InGame:
            return "in_game";
        case GameState::InPause:
            return "in_pause";
        case GameState::EndingGame:
            return "ending_game";
        case GameState::EndGame:
            return "end_game";
        case GameState::OnSecondChance:
            return "on_second_chance";
    }
    return "home";
}

GameController& GameController::Get() {
    if (GameController* gc = Instance()) {
        return *gc;
    }
    throw std::logic_error("there is no game controller: the scene was built without one");
}

void GameController::Awake() {
    // A controller that fails to claim the instance leaves before subscribing; otherwise one
    // reward event would be answered twice and the bonus coins added twice.
    if (!ClaimInstance(*this)) {
        return;
    }
    // The reward service grants through its events; the controller that survives reloads
    // answers them for every scene's service.
    secondChanceRewarded_ =
        AdsManager::OnSecondChanceRewarded.Subscribe([this] { SecondChanceGranted(); });
    bonusCoinsRewarded_ = AdsManager::OnBonusCoinsRewarded.Subscribe([this] { GetBonusCoins(); });
}

void GameController::OnDestroy() {
    // The reward events are static and the handlers capture this, so the subscriptions must end
    // before the object goes.
    secondChanceRewarded_.Reset();
    bonusCoinsRewarded_.Reset();
    ReleaseInstance(*this);
}

int GameController::RateStatus() {
    return ReadPreference(RATED_KEY, 0);
}
void GameController::SetRateStatus(int value) {
    GameEnvironment::Get().preferences().SetInt(RATED_KEY, value);
}
int GameController::AudioState() {
    return ReadPreference(AUDIO_KEY, 1);
}
void GameController::SetAudioState(int value) {
    GameEnvironment::Get().preferences().SetInt(AUDIO_KEY, value);
}

// Zero is reported too: a cut drop ends the combo through this method, while ResetGame writes
// combo_ itself.
void GameController::SetCurrentCombo(int value) {
    combo_ = value;
    if (CurrentGameMode != GameMode::Pro) {
        if (GameServices* s = GameServices::Instance()) {
            s->UnlockComboAchievements(value);
        }
    }
}

int GameController::MyCoins() {
    GameServices* s = GameServices::Instance();
    return s != nullptr ? s->GetUserCoins() : 0;
}

void GameController::SetMyCoins(int value) {
    if (GameServices* s = GameServices::Instance()) {
        s->SaveUserCoins(value);
    }
}

// Returns a copy of the first entry with this id, or nothing when no entry matches; changing the
// result leaves ModeData as it was.
std::optional<GameModeData> GameController::GetModeData(int modeId) const {
    for (const GameModeData& m : ModeData) {
        if (m.ModeId == modeId) {
            return m;
        }
    }
    return std::nullopt;
}

int GameController::GetBestScore() {
    GameServices* s = GameServices::Instance();
    if (s == nullptr) {
        return 0;
    }
    switch (CurrentGameMode) {
        case GameMode::Classic:
            return s->GetBestClassicScore();
        case GameMode::Flip:
            return s->GetBestFlipScore();
        case GameMode::Pro:
            return s->GetBestProScore();
        case GameMode::Timer:
            return s->GetBestTimerScore();
    }
    return 0;
}

// Stores the score without comparing it to the old best; StackEngine::EndGame makes that
// comparison before calling.
void GameController::SetBestScore(int score) {
    GameServices* s = GameServices::Instance();
    if (s == nullptr) {
        return;
    }
    switch (CurrentGameMode) {
        case GameMode::Classic:
            s->SetBestClassicScore(score);
            break;
        case GameMode::Flip:
            s->SetBestFlipScore(score);
            break;
        case GameMode::Pro:
            s->SetBestProScore(score);
            break;
        case GameMode::Timer:
            s->SetBestTimerScore(score);
            break;
    }
}

void GameController::GetBonusCoins() {
    // The sum stops at the integer limit instead of overflowing, and it is saved before the event
    // so that listeners read the new balance.
    SetMyCoins(SaturatingAdd(MyCoins(), AdBonusCoins));
    OnGetBonusCoins.Raise();
}

// Rereads the stored switch, and only exactly 1 counts as on. It also raises OnMuteAudio, so a
// listener of that event must read IsAudioOn rather than call this again, or it would recurse.
bool GameController::GetAudioStatus() {
    IsAudioOn = AudioState() == 1;
    OnMuteAudio.Raise();
    return IsAudioOn;
}

void GameController::MuteAudio() {
    // The preference and the flag both change before the event, so a listener sees the same answer
    // from either.
    SetAudioState(0);
    IsAudioOn = false;
    OnMuteAudio.Raise();
}

void GameController::UnMuteAudio() {
    SetAudioState(1);
    IsAudioOn = true;
    OnMuteAudio.Raise();
}

// Clears only the run's numbers; the state, the mode and the saved coins stay.
void GameController::ResetGame() {
    scoreCount_ = 0;
    combo_ = 0;  // directly: a reset is not a combo worth reporting
    CurrentCoins = 0;
}

void GameController::BuySkin(const std::string& skinId, int skinPrice) {
    if (GameServices* s = GameServices::Instance()) {
        s->AddOwnedSkin(skinId, skinPrice);
    }
}

// The caller has already raised the score. With the default tunables, a perfect drop at combo 2 or
// more earns 10 coins in AddCombo and then 1 here, 11 in all.
void GameController::AddStack() {
    CurrentCoins = SaturatingAdd(CurrentCoins, StackBonusCoins);
    OnStackAdded.Raise();
}

void GameController::AddCombo() {
    CurrentCoins = SaturatingAdd(CurrentCoins, ComboBonusCoins);
    OnStackCombo.Raise();
}

void GameController::StackFailed() {
    OnStackFailed.Raise();
}
void GameController::PauseGame() {
    OnGamePaused.Raise();
}
void GameController::ResumeGame() {
    OnGameResumed.Raise();
}
void GameController::SecondChanceRequest() {
    OnSecondChanceRequested.Raise();
}
// Reached from the reward subscription made in Awake; the engine that listens through
// ListenForSecondChance then carries on the run.
void GameController::SecondChanceGranted() {
    OnSecondChanceGranted.Raise();
}
void GameController::SecondChanceGiveUp() {
    OnSecondChanceGiveUp.Raise();
}
void GameController::SecondChanceCanceled() {
    OnSecondChanceCanceled.Raise();
}
void GameController::GetTimeBonus() {
    OnGetTimeBonus.Raise();
}
void GameController::EndTimerMode() {
    OnTimerModeEnd.Raise();
}

}  // namespace hr
