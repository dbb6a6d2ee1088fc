#pragma once

#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "game/core/game_events.h"
#include "game/core/game_types.h"

namespace hr {

// The long-lived hub of the game: state and mode, the run's score, combo and coins, the rule
// tunables and the static events (GameEvents) through which engines, screens, sounds and
// scenery talk. Persistent values go through GameServices.
class GameController : public ComponentOf<GameController>,
                       public Singleton<GameController>,
                       public GameEvents {
public:
    bool IsOnAppBoot = true;
    int RateCounter = 0;
    std::optional<BuildingSkin> SelectedSkinData;
    GameState CurrentState = GameState::Home;
    GameMode CurrentGameMode = GameMode::Classic;

    bool IsRestartingGame = false;
    int RestartGameID = 0;
    bool IsAudioOn = true;

    int CurrentCoins = 0;
    // Tunables of the rules; the scene may override them.
    int StackBonusCoins = 1;
    int ComboBonusCoins = 10;
    int AdBonusCoins = 5;
    float TimerModeDuration = 30.0f;
    float GameTimeBonus = 5.0f;
    float TileSpeedStep = 0.02f;
    int TileSpeedLevelBound = 60;
    std::vector<GameModeData> ModeData;
    std::optional<GameModeData> SelectedMode;

    // The live controller. Every game scene makes one before anything asks for it, so its
    // absence is a bug: this throws (and the hook or handler that asked logs it) instead of
    // handing out null. Where absence is expected (a scene being built), use Instance().
    static GameController& Get();

    void Awake() override;
    void OnDestroy() override;

    // Preference "rated" (0 stored when missing) and "audioOn" (1 stored when missing).
    int RateStatus();
    void SetRateStatus(int value);
    int AudioState();
    void SetAudioState(int value);

    int CurrentScore() const { return scoreCount_; }
    void SetCurrentScore(int value) { scoreCount_ = value; }
    int CurrentCombo() const { return combo_; }
    // Outside Pro mode every new combo also reaches the combo achievements.
    void SetCurrentCombo(int value);
    int CurrentBestScore() { return GetBestScore(); }
    void SetCurrentBestScore(int value) { SetBestScore(value); }
    int MyCoins();
    void SetMyCoins(int value);

    std::optional<GameModeData> GetModeData(int modeId) const;
    int GetBestScore();
    void SetBestScore(int score);
    void GetBonusCoins();
    bool GetAudioStatus();
    void MuteAudio();
    void UnMuteAudio();
    void ResetGame();
    void BuySkin(const std::string& skinId, int skinPrice);
    void AddStack();
    void AddCombo();
    void StackFailed();
    void PauseGame();
    void ResumeGame();
    void SecondChanceRequest();
    void SecondChanceGranted();
    void SecondChanceGiveUp();
    void SecondChanceCanceled();
    void GetTimeBonus();
    void EndTimerMode();

private:
    int scoreCount_ = 0;
    int combo_ = 0;
    Subscription secondChanceRewarded_;
    Subscription bonusCoinsRewarded_;
};

}  // namespace hr
