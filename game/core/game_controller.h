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
    // True until the first home screen after launch has shown the boot panel.
    bool IsOnAppBoot = true;
    // Counts runs toward the rating prompt, which comes every so many of them.
    int RateCounter = 0;
    // The skin on the tower now; empty until the skinner picks one.
    std::optional<BuildingSkin> SelectedSkinData;
    // Which screen or phase of a run the game is in.
    GameState CurrentState = GameState::Home;
    // The mode of the run being played, or last played.
    GameMode CurrentGameMode = GameMode::Classic;

    // Set before a reload that should go straight into a run of RestartGameID.
    bool IsRestartingGame = false;
    // The GameMode (as int) that a restarting reload starts.
    int RestartGameID = 0;
    // The sound switch as last read or set; the players follow it through OnMuteAudio.
    bool IsAudioOn = true;

    // Coins won in this run, added to the wallet when it ends.
    int CurrentCoins = 0;
    // Tunables of the rules; the scene may override them.
    // Coins for each placed floor.
    int StackBonusCoins = 1;
    // Coins for each combo drop.
    int ComboBonusCoins = 10;
    // Coins the bonus-coins reward grants.
    int AdBonusCoins = 5;
    // Seconds on the Timer clock at the start, and its ceiling.
    float TimerModeDuration = 30.0f;
    // Seconds a perfect Timer drop adds.
    float GameTimeBonus = 5.0f;
    // Phase speed the slide gains with each placed floor.
    float TileSpeedStep = 0.02f;
    // Past this score the floor stops speeding up.
    int TileSpeedLevelBound = 60;
    // Names and unlock costs of the modes, as the scene sets them.
    std::vector<GameModeData> ModeData;
    // The mode the player picked on the unlock panel, if any.
    std::optional<GameModeData> SelectedMode;

    // The live controller. Every game scene makes one before anything asks for it, so its
    // absence is a bug: this throws (and the hook or handler that asked logs it) instead of
    // handing out null. Where absence is expected (a scene being built), use Instance().
    static GameController& Get();

    // Claims the single controller (a later copy removes itself) and answers the rewards.
    void Awake() override;
    // Stops answering the rewards and gives up the single controller.
    void OnDestroy() override;

    // Preference "rated" (0 stored when missing) and "audioOn" (1 stored when missing).
    int RateStatus();
    // Stores whether the player has rated the game (1) or not (0).
    void SetRateStatus(int value);
    // The stored sound switch: 1 on, 0 off.
    int AudioState();
    // Stores the sound switch without telling the players; see MuteAudio.
    void SetAudioState(int value);

    // Floors placed in this run.
    int CurrentScore() const { return scoreCount_; }
    // Sets the run's score; the engines add one for each placed floor.
    void SetCurrentScore(int value) { scoreCount_ = value; }
    // Perfect drops in a row in this run.
    int CurrentCombo() const { return combo_; }
    // Outside Pro mode every new combo also reaches the combo achievements.
    void SetCurrentCombo(int value);
    // The saved best of the current mode.
    int CurrentBestScore() { return GetBestScore(); }
    // Saves a new best for the current mode.
    void SetCurrentBestScore(int value) { SetBestScore(value); }
    // The saved wallet; 0 when the progress services are absent.
    int MyCoins();
    // Saves the wallet; ignored when the progress services are absent.
    void SetMyCoins(int value);

    // The entry of ModeData with this id, or empty.
    std::optional<GameModeData> GetModeData(int modeId) const;
    // The saved best of the current mode; 0 without progress services.
    int GetBestScore();
    // Saves `score` as the best of the current mode.
    void SetBestScore(int score);
    // Adds AdBonusCoins to the wallet and raises OnGetBonusCoins.
    void GetBonusCoins();
    // Reads the stored sound switch into IsAudioOn and raises OnMuteAudio.
    bool GetAudioStatus();
    // Turns sound off, stores it and raises OnMuteAudio.
    void MuteAudio();
    // Turns sound on, stores it and raises OnMuteAudio.
    void UnMuteAudio();
    // Zeroes the run's score, combo and coins before a new run.
    void ResetGame();
    // Records the skin as owned and takes its price from the wallet.
    void BuySkin(const std::string& skinId, int skinPrice);
    // A floor was placed: pays StackBonusCoins and raises OnStackAdded.
    void AddStack();
    // A combo drop: pays ComboBonusCoins and raises OnStackCombo.
    void AddCombo();
    // Ends the run through OnStackFailed.
    void StackFailed();
    // Raises OnGamePaused.
    void PauseGame();
    // Raises OnGameResumed.
    void ResumeGame();
    // Raises OnSecondChanceRequested.
    void SecondChanceRequest();
    // Raises OnSecondChanceGranted; called when the reward arrives.
    void SecondChanceGranted();
    // Raises OnSecondChanceGiveUp.
    void SecondChanceGiveUp();
    // Raises OnSecondChanceCanceled.
    void SecondChanceCanceled();
    // Raises OnGetTimeBonus.
    void GetTimeBonus();
    // Raises OnTimerModeEnd.
    void EndTimerMode();

private:
    int scoreCount_ = 0;
    int combo_ = 0;
    Subscription secondChanceRewarded_;
    Subscription bonusCoinsRewarded_;
};

}  // namespace hr
