#pragma once

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/core/replay.h"

namespace hr {

class AdsManager;
class AudioSource;
class CamFollow;
class PopUpDialogController;
class ScreenPanel;
class Image;
class ImageToggle;
class Label;
class StackFlip;
class StackOriginal;
class StackPro;
class StackTimer;
class Tween;
enum class DialogId : int;
enum class GameMode : int;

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
    // The best score of the mode played last ("CLASSIC BEST 23"); hidden before any run.
    ObjectRef<Label> HomeBestScore;
    // The badge on the free-coins button with the rewards left in the period.
    ObjectRef<Label> FreeCoinsLeft;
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
    // "TAP TO DROP" with the keys, over the first run of an install until the first drop.
    ObjectRef<GameObject> FirstRunHint;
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
    // In the banner's place when the run beat the mode's best.
    ObjectRef<GameObject> NewBestBanner;
    // Sparks behind the score of a new best (a BurstEffect).
    ObjectRef<GameObject> NewBestBurst;
    // The new best's fanfare.
    ObjectRef<AudioSource> NewBestSound;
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
    // The boot panel's parts.
    BootScreenParts Boot;
    // The home screen's parts.
    HomeScreenParts Home;
    // The skin shop's parts.
    SkinShopScreenParts SkinShop;
    // The in-game display's parts.
    InGameScreenParts InGame;
    // The pause screen's parts.
    PauseScreenParts Pause;
    // The result screen's parts.
    ResultScreenParts Result;
    // The second-chance offer's parts.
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

    // Guards the play area's presses and listens to the run, the intro, the progress and the
    // shop.
    void Awake() override;
    // Finds the mode engines, then opens the scene where it should: a restart goes straight
    // into play, the first scene of a launch shows the boot panel, any other the home screen.
    void Start() override;
    // The player's keys: Escape or the gamepad's Start goes back or pauses, Enter or Space
    // confirms a dialog; a window gone to the background pauses the run.
    void Update() override;
    // Stops listening.
    void OnDestroy() override;

    // Preference key of the mode of the last run started.
    static constexpr std::string_view LAST_MODE_KEY = "lastMode";
    // Preference key set once the install's first drop is made (the first-run hint is not
    // shown again).
    static constexpr std::string_view FIRST_DROP_KEY = "firstDropMade";

    // The screen the player is on. Overlays opened from one screen (dialogs, the leaderboard
    // and achievement screens) close when another comes.
    enum class Screen { Home, SkinShop, InGame, Pause, SecondChance, Result };
    // The screen the player is on now.
    Screen CurrentScreen() const { return screen_; }

    // ---- screen flow (ui_controller_flow.cpp)
    // A mode button: the home panel leaves and the camera flies in; the run starts after it.
    void StartNewGame(GameMode mode);
    // The start of the home panel's exit: the camera intro.
    void StartCameraIntro();
    // The end of the camera intro: the chosen run starts.
    void StartGame();
    // Starts a run of `mode` at once (Classic for a value outside the modes); `beforeEngineStep`:
    // called before the engines' frame step (a fresh scene's start), not after it (the intro's
    // end).
    void StartGameImmediately(GameMode mode, bool beforeEngineStep = false);
    // Reloads the scene to play the same mode again at once.
    void RestartGame();
    // Shows the home screen, its panel back in place.
    void ShowHomeUI();
    // From the skin shop back to the home screen.
    void BackToHome();
    // Loads the scene with that build index (0: home).
    void OpenScene(int sceneID);
    // Ends the application.
    void QuitGame();
    // The leaderboard of a mode.
    void ShowLeaderboards(GameMode mode);
    // The achievements.
    void ShowAchievements();

    // ---- replays (ui_controller_replay.cpp)
    // Plays the run that ended last again, on a fresh scene (the result screen's REPLAY).
    void ReplayLastRun();
    // Plays the best run kept of `mode` (the boards' WATCH BEST RUN); a message when none can.
    void WatchBestRun(GameMode mode);
    // Plays `replay` on a fresh scene; leaving it goes back to the home screen.
    void WatchReplay(Replay replay);
    // The boot panel's "loading data" routine.
    Routine ShowBootLoading();
    // Panel motions, in canvas units (y up). A slide ends at the element's rest place even when
    // it cuts off a slide still running. This one slides in from `distance` above (isUp) or
    // below.
    void MoveVertical(Transform& tr, bool isUp, float distance);
    // Slides in from `distance` to the right (isRight) or to the left.
    void MoveHorizontal(Transform& tr, bool isRight, float distance);
    // Pops an overlay's content in and fades its backdrop in (a plain element pops whole).
    void ZoomOut(Transform& tr);
    // The screen height in canvas units.
    float ScreenHeight() const;

    // ---- in-game display and pause (ui_controller_hud.cpp)
    // Shows the display for a new run.
    void ShowInGameUI();
    // Score and coins after a floor.
    void UpdateScore();
    // A combo pop-up.
    void ShowCombo();
    // Hides the combo pop-ups.
    void HideCombo();
    // The Timer clock; it stands still while play does (pause, resume countdown).
    Routine PlayTimer();
    // A miss in Timer mode: the clock ends without the banner.
    void EndTimer();
    // Hides the time's-up banner.
    void DisableTimesUpLabel();
    // Seconds won in Timer mode, with their pop-up.
    void ShowTimeBonus();
    // Opens the pause screen (only a run in play).
    void ShowPause();
    // Starts the resume countdown.
    void UnPause();
    // The resume countdown: 3, 2, 1, then play.
    Routine UnPauseCountdown();
    // The sound switch.
    void AudioStatus(bool state);

    // ---- results and rewards (ui_controller_results.cpp)
    // The result screen with its payout.
    void ShowResult();
    // A step of the result screen's coin counts.
    void UpdateCoinsResult();
    // May invite the player to rate the game (only with a store page to go to).
    void ShowRateDialog();
    // Opens the store page; once it opened, never asks again.
    void RateUs();
    // The bonus coins' message in the open overlay.
    void ShowBonusCoinsNotification();
    // Counts the home coin label up by the bonus.
    void GetBonusCoins();
    // A step of that count.
    void UpdateHomeCoins();
    // Opens the second-chance offer.
    void ShowSecondChanceDialog();
    // The offer's five-second countdown.
    Routine StartSecondChanceTimer();
    // Hides the offer.
    void HideSecondChanceDialog();
    // Declines the offer: the run ends.
    void GiveUpOnSecondChance();
    // Takes the offer: the run goes on once the floor is back.
    void GetSecondChance();
    // A restart through an ad break.
    void ShowInterstitialAd();

    // ---- dialogs (ui_controller_dialogs.cpp)
    // Opens the overlay with that dialog; Ad is the coin request.
    void ShowDialog(DialogId dialogId);
    // Opens the overlay with `message` in the generic panel, as written.
    void ShowMessage(const std::string& message);
    // Closes the overlay with its animation and runs the pending close action.
    void CloseDialog();
    // Closes at once, without animation or action.
    void CloseDialogImmediately();
    // What the progress services must tell the player (a copy kept aside, progress replaced),
    // once, in the message dialog.
    void ShowNotices();

    // ---- skin shop and mode unlocks (ui_controller_unlocks.cpp)
    // Opens the skin shop.
    void ShowSkinShop();
    // OnSkinAcquired: counts the shop's coin label down.
    void RefreshSkinShopCoins();
    // A step of that count.
    void UpdateSkinShopCoins();
    // Asks before buying the skin last tapped.
    void ConfirmBuySkin();
    // Buys it (the buy panel's confirm).
    void BuySkin();
    // Asks before unlocking `mode`.
    void ConfirmUnlockMode(GameMode mode);
    // Unlocks it (the unlock panel's confirm).
    void UnlockMode();
    // Shows the unlocked modes' buttons, the sound switch and the balance.
    void RefreshModeButtons();

    // A dialog, the second-chance offer or a leaderboard screen is up.
    bool OverlayUp() const;
    // The run that ended beat the mode's best (known from the result screen on).
    bool IsNewBest() const { return newBest_; }

    // Whether this frame's press must not reach the play area: a key tap while a dialog or
    // another overlay is up, or any tap while a restored floor settles after a second chance.
    // Asked before any engine reads the press.
    bool HoldsPlayArea(bool fromKeyboard);

    // The mode of the run chosen last (read by tests and the layout).
    GameMode SelectedMode() const { return selectedMode_; }
    // The Timer run ended by a miss, not by its clock running out.
    bool IsTimerModeFailed() const { return isTimerModeFailed_; }
    // What closing the open dialog does besides closing it (1: counts the bonus coins in).
    int DialogCloseActionId() const { return dialogCloseActionId_; }
    // The share of the second-chance offer's time left, 1 down to 0.
    float SecondChanceTimer() const { return secondChanceTimer_; }
    // The run's coins the result screen has still to count into the balance.
    int CoinsToAdd() const { return coinsToAdd_; }
    // The balance a coin count shows so far (result screen, bonus, shop).
    int TotalCoins() const { return totalCoins_; }

private:
    // OnBootDataLoaded: the home screen, unless a run is already being played or chosen.
    void OnBootData();
    // Moves to `next`; overlays of the screen left behind close.
    void EnterScreen(Screen next);
    // Closes the dialog overlay and the leaderboard and achievement screens at once.
    void CloseOverlays();
    // The panel of a screen part, when it has one.
    static ScreenPanel* PanelOf(const ObjectRef<GameObject>& root);
    // The part's panel is settled (a part without a panel is, when shown).
    static bool SettledPanel(const ObjectRef<GameObject>& root);
    bool HomeLeaving() const;
    // Shows the overlay (with its pop-in) and hands back its panel switcher.
    PopUpDialogController* OpenDialogOverlay();
    // The keys: Escape, and Enter or Space on a dialog.
    void OnBackKey();
    void OnConfirmKey();
    // The window went to the background: a run in play pauses.
    void PauseForBackground();
    // The pause screen's banner and buttons, popping in.
    void ShowPauseScreen();
    // The home screen's hints: the last mode's best, the rewards left, and which locked modes
    // the balance can unlock.
    void RefreshHomeHints();
    // The new best's burst and fanfare, as its banner lands.
    void CelebrateNewBest();
    // The first drop of the run: the first-run hint goes, for good.
    void FirstDropMade();
    // The floor put back by a second chance is in place and play has resumed.
    bool RestoredFloorReady() const;
    void Slide(Transform& tr, bool vertical, float offset);

    ObjectRef<StackOriginal> stackOriginalManager_;
    ObjectRef<StackPro> stackProManager_;
    ObjectRef<StackTimer> stackTimerManager_;
    ObjectRef<StackFlip> stackFlipManager_;
    Screen screen_ = Screen::Home;
    GameMode selectedMode_{};
    bool isTimerModeFailed_ = false;
    // The mode's best when the run started, and whether the run beat it.
    int runStartBest_ = 0;
    bool newBest_ = false;
    int dialogCloseActionId_ = 0;
    int coinsToAdd_ = 0;
    int totalCoins_ = 0;
    bool gotSecondChance_ = false;
    float secondChanceTimer_ = 1.0f;
    RoutineHandle secondChanceRoutine_;
    RoutineHandle unPauseRoutine_;
    // Taps wait for the floor a second chance put back, until then (game time).
    double restoreHoldUntil_ = -1.0;

    // Event subscriptions, made in Awake in this order and dropped in OnDestroy.
    Subscription onStackAdded_, onStackFailed_, onStackCombo_, onSecondChanceRequested_,
        onGetBonusCoins_, onGetTimeBonus_, onIntroFinish_, onBootDataLoaded_, onSkinAcquired_,
        onTimerModeEnd_, onModeUnlocked_, onInterstitialComplete_, onBuySkinRequested_;
};

}  // namespace hr
