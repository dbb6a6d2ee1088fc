#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace hr {

class AdsManager;
class CamFollow;
class Image;
class ImageToggle;
class Label;
class StackFlip;
class StackOriginal;
class StackPro;
class StackTimer;
class Tween;

// The parts of each screen that UIController drives, set by the screen layout (game/content).
// A part the layout left out is skipped.

// The boot panel shown while the progress loads.
struct BootScreenParts {
    // The boot panel.
    ObjectRef<GameObject> BootloaderRoot;
    // "loading data" with its growing dots.
    ObjectRef<Label> BootloaderText;
};

// The home screen with its sound switch and the mode buttons.
struct HomeScreenParts {
    // The home screen's panel.
    ObjectRef<GameObject> HomeUIRoot;
    // The coin balance.
    ObjectRef<Label> HomeCoins;
    // The title, which pops in when the home screen shows.
    ObjectRef<Label> HomeTitle;
    // The sound switch.
    ObjectRef<ImageToggle> HomeAudioToggle;
    // The version.
    ObjectRef<Label> VersionCode;
    // Starts a Pro run.
    ObjectRef<GameObject> ProModeActiveButton;
    // Starts a Timer run.
    ObjectRef<GameObject> TimerModeActiveButton;
    // Starts a Flip run.
    ObjectRef<GameObject> FlipModeActiveButton;
    // Offers to unlock Pro.
    ObjectRef<GameObject> ProModeInActiveButton;
    // Offers to unlock Timer.
    ObjectRef<GameObject> TimerModeInActiveButton;
    // Offers to unlock Flip.
    ObjectRef<GameObject> FlipModeInActiveButton;
};

// The skin shop screen (its list belongs to BuildingSkinner).
struct SkinShopScreenParts {
    // The shop's panel.
    ObjectRef<GameObject> SkinShopUIRoot;
    // The coin balance, counting down after a purchase.
    ObjectRef<Label> SkinShopCoins;
    // Back to the home screen.
    ObjectRef<GameObject> SkinShopHomeButton;
};

// The in-game display: score, coins, combo pop-ups and the Timer clock.
struct InGameScreenParts {
    // The in-game display's panel.
    ObjectRef<GameObject> InGameUIRoot;
    // The run's score.
    ObjectRef<Label> InGameScore;
    // "best N" for the mode.
    ObjectRef<Label> InGameBestScore;
    // The run's coins.
    ObjectRef<Label> InGameCoins;
    // Where combo pop-ups appear.
    ObjectRef<GameObject> InGameComboRoot;
    // The template of a combo pop-up.
    ObjectRef<GameObject> IG_ComboTemplate;
    // The Timer clock (Timer runs only).
    ObjectRef<GameObject> InGameTimerRoot;
    // The clock's seconds.
    ObjectRef<Label> InGameTimerLabel;
    // The clock's draining bar.
    ObjectRef<Image> InGameTimerBar;
    // Where time-bonus pop-ups appear.
    ObjectRef<GameObject> InGameTimeBonusHook;
    // Opens the pause screen.
    ObjectRef<GameObject> InGamePauseButton;
    // The template of a time-bonus pop-up.
    ObjectRef<GameObject> IG_TimeBonusTemplate;
    // The banner shown when the Timer clock runs out.
    ObjectRef<GameObject> IG_TimesUpLabel;
};

// The pause screen and its resume countdown.
struct PauseScreenParts {
    // The pause screen's panel.
    ObjectRef<GameObject> PauseUIRoot;
    // The resume, restart and home buttons.
    ObjectRef<GameObject> PauseAction;
    // The "paused" banner.
    ObjectRef<GameObject> PauseBanner;
    // The resume countdown's digits.
    ObjectRef<Label> UnPauseTimer;
};

// The end-of-run screen.
struct ResultScreenParts {
    // The end-of-run screen's panel.
    ObjectRef<GameObject> ResultUIRoot;
    // The run's score.
    ObjectRef<Label> ResultScore;
    // "best N" for the mode.
    ObjectRef<Label> ResultBestScore;
    // The balance, counting up by the run's coins.
    ObjectRef<Label> ResultTotalCoins;
    // The run's coins, counting down.
    ObjectRef<Label> ResultAddedCoins;
    // The banner that pops before the rate prompt.
    ObjectRef<GameObject> ResultBanner;
    // The card that slides in with the score.
    ObjectRef<GameObject> MainResult;
};

// The second-chance offer and its running-out bar.
struct SecondChanceScreenParts {
    // The offer's panel.
    ObjectRef<GameObject> SecondChanceUIRoot;
    // The ring that runs out over the offer's time.
    ObjectRef<Image> SecondChanceTimerValue;
};

// Runs every screen: boot, home, skin shop, in-game display, pause, second chance, result and
// the dialog overlay. Moves GameController::CurrentState from screen to screen and starts the
// engine of the chosen mode. One per game scene. Its duties are split by screen over
// ui_controller_*.cpp; the fields below are set by the screen layout (game/content).
class UIController : public ComponentOf<UIController> {
public:
    // The parts of each screen.
    BootScreenParts Boot;
    HomeScreenParts Home;
    SkinShopScreenParts SkinShop;
    InGameScreenParts InGame;
    PauseScreenParts Pause;
    ResultScreenParts Result;
    SecondChanceScreenParts SecondChance;

    // The reward service of the scene.
    ObjectRef<AdsManager> AdManager;
    // The camera rig that flies the intro.
    ObjectRef<CamFollow> CameraManager;
    // The dialog overlay (a PopUpDialogController).
    ObjectRef<GameObject> PopUpDialogRoot;
    // Seconds on the Timer clock.
    float GameTime = 30.0f;
    // The store page of the rate dialog, from the settings.
    std::string RateUrl;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- screen flow (ui_controller_flow.cpp)
    void StartNewGame(int mode);
    void StartCameraIntro();
    void StartGame();
    void StartGameImmediately(int mode);
    void RestartGame();
    void ShowHomeUI();
    void BackToHome();
    void OpenScene(int sceneID);
    void QuitGame();
    void ShowLeaderboards(int leaderboardId);
    void ShowAchievements();
    Routine ShowBootLoading();
    // Panel motions, in canvas units (y up).
    void MoveVertical(Transform& tr, bool isUp, float distance);
    void MoveHorizontal(Transform& tr, bool isRight, float distance);
    void ZoomOut(Transform& tr);
    // The screen height in canvas units.
    float ScreenHeight() const;

    // ---- in-game display and pause (ui_controller_hud.cpp)
    void ShowInGameUI();
    void UpdateScore();
    void ShowCombo();
    void HideCombo();
    Routine PlayTimer();
    void EndTimer();
    void DisableTimesUpLabel();
    void ShowTimeBonus();
    void ShowPause();
    void UnPause();
    Routine UnPauseCountdown();
    void AudioStatus(bool state);

    // ---- results and rewards (ui_controller_results.cpp)
    void ShowResult();
    void UpdateCoinsResult();
    void ShowRateDialog();
    void RateUs();
    void ShowBonusCoinsNotification();
    void GetBonusCoins();
    void UpdateHomeCoins();
    void ShowSecondChanceDialog();
    Routine StartSecondChanceTimer();
    void HideSecondChanceDialog();
    void GiveUpOnSecondChance();
    void GetSecondChance();
    void ShowInterstitialAd();

    // ---- dialogs (ui_controller_dialogs.cpp)
    void ShowDialog(int diaologId);
    void CloseDialog();
    void CloseDialogImmediately();
    // What the progress services must tell the player (a copy kept aside, progress replaced),
    // once, in the message dialog.
    void ShowNotices();

    // ---- skin shop and mode unlocks (ui_controller_unlocks.cpp)
    void ShowSkinShop();
    void RefreshSkinShopCoins();
    void UpdateSkinShopCoins();
    void ConfirmBuySkin();
    void BuySkin();
    void ConfirmUnlockMode(int modeId);
    void UnlockMode();
    void RefreshModeButtons();

    // State read by tests and the layout.
    int SelectedMode() const { return selectedMode_; }
    bool IsTimerModeFailed() const { return isTimerModeFailed_; }
    int DialogCloseActionId() const { return dialogCloseActionId_; }
    float SecondChanceTimer() const { return secondChanceTimer_; }
    int CoinsToAdd() const { return coinsToAdd_; }
    int TotalCoins() const { return totalCoins_; }

private:
    // OnBootDataLoaded: the home screen, unless a run is already being played.
    void OnBootData();

    ObjectRef<StackOriginal> stackOriginalManager_;
    ObjectRef<StackPro> stackProManager_;
    ObjectRef<StackTimer> stackTimerManager_;
    ObjectRef<StackFlip> stackFlipManager_;
    int selectedMode_ = 0;
    bool isTimerModeFailed_ = false;
    // The Timer clock ran out while the pause screen was open: the run ends when play resumes.
    bool timeUpWhilePaused_ = false;
    int dialogCloseActionId_ = 0;
    int coinsToAdd_ = 0;
    int totalCoins_ = 0;
    bool gotSecondChance_ = false;
    float secondChanceTimer_ = 1.0f;
    RoutineHandle secondChanceRoutine_;
    std::uint64_t homeMoveTween_ = 0;  // the home panel's exit movement, stopped at StartGame

    // Event subscriptions, made in Awake in this order and dropped in OnDestroy.
    Subscription onStackAdded_, onStackFailed_, onStackCombo_, onSecondChanceRequested_,
        onGetBonusCoins_, onGetTimeBonus_, onIntroFinish_, onBootDataLoaded_, onSkinAcquired_,
        onTimerModeEnd_, onModeUnlocked_, onInterstitialComplete_, onBuySkinRequested_;
};

}  // namespace hr
