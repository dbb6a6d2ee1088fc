// The controller's life: its event wiring, its start-up and the back key.
#include "game/ui/ui_controller.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/stack_flip.h"
#include "game/services/ads_manager.h"
#include "game/services/game_services.h"
#include "game/skins/building_skinner.h"
#include "game/ui/leaderboard_screen.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {
constexpr int QUIT_DIALOG_ID = 5;
}  // namespace

void UIController::Awake() {
    onStackAdded_ = GameController::OnStackAdded.Subscribe([this] { UpdateScore(); });
    onStackFailed_ = GameController::OnStackFailed.Subscribe([this] { ShowResult(); });
    onStackCombo_ = GameController::OnStackCombo.Subscribe([this] { ShowCombo(); });
    onSecondChanceRequested_ =
        GameController::OnSecondChanceRequested.Subscribe([this] { ShowSecondChanceDialog(); });
    onGetBonusCoins_ =
        GameController::OnGetBonusCoins.Subscribe([this] { ShowBonusCoinsNotification(); });
    onGetTimeBonus_ = GameController::OnGetTimeBonus.Subscribe([this] { ShowTimeBonus(); });
    onIntroFinish_ = CamFollow::OnIntroFinish.Subscribe([this] { StartGame(); });
    onBootDataLoaded_ = GameServices::OnBootDataLoaded.Subscribe([this] { OnBootData(); });
    onSkinAcquired_ = GameServices::OnSkinAcquired.Subscribe([this] { RefreshSkinShopCoins(); });
    onTimerModeEnd_ = GameController::OnTimerModeEnd.Subscribe([this] { EndTimer(); });
    onModeUnlocked_ = GameServices::OnModeUnlocked.Subscribe([this] { RefreshModeButtons(); });
    onInterstitialComplete_ =
        AdsManager::OnInterstitialComplete.Subscribe([this] { RestartGame(); });
    onBuySkinRequested_ =
        BuildingSkinner::OnBuySkinRequested.Subscribe([this] { ConfirmBuySkin(); });
}

void UIController::OnDestroy() {
    onStackAdded_.Reset();
    onStackFailed_.Reset();
    onStackCombo_.Reset();
    onSecondChanceRequested_.Reset();
    onGetBonusCoins_.Reset();
    onGetTimeBonus_.Reset();
    onIntroFinish_.Reset();
    onBootDataLoaded_.Reset();
    onSkinAcquired_.Reset();
    onTimerModeEnd_.Reset();
    onModeUnlocked_.Reset();
    onInterstitialComplete_.Reset();
    onBuySkinRequested_.Reset();
}

void UIController::Start() {
    if (GameObject* stack = GameObject::Find("Stack")) {
        stackOriginalManager_ = stack->GetComponent<StackOriginal>();
        stackProManager_ = stack->GetComponent<StackPro>();
        stackTimerManager_ = stack->GetComponent<StackTimer>();
        stackFlipManager_ = stack->GetComponent<StackFlip>();
    }
    if (GameObject* home = Home.HomeUIRoot.Get()) {
        home->SetActive(false);
    }
    GameController& gc = GameController::Get();
    gc.CurrentState = GameState::Home;

    if (gc.IsRestartingGame) {
        if (BGMPlayer* bgm = BGMPlayer::Instance()) {
            bgm->StopHomeBGM();
        }
        gc.IsRestartingGame = false;
        if (CamFollow* rig = CameraManager.Get()) {
            rig->SkipIntro();
        }
        StartGameImmediately(gc.RestartGameID);
        return;
    }
    if (gc.IsOnAppBoot) {
        StartRoutine(ShowBootLoading());
        return;
    }
    ShowHomeUI();
}

void UIController::OnBootData() {
    GameController& gc = GameController::Get();
    // A run started straight from the command line is under way when the progress arrives:
    // the home screen waits for the player's return, which then skips the boot panel.
    if (gc.CurrentState != GameState::Home) {
        gc.IsOnAppBoot = false;
        return;
    }
    ShowHomeUI();
}

void UIController::Update() {
    if (!Input::BackKeyReleased()) {
        return;
    }
    // An open leaderboard or achievement screen takes the back key for itself.
    if (LeaderboardScreen::AnyOpen()) {
        return;
    }
    switch (GameController::Get().CurrentState) {
        case GameState::Home:
            ShowDialog(QUIT_DIALOG_ID);
            break;
        case GameState::SkinShop:
            BackToHome();
            break;
        default:
            break;
    }
}

}  // namespace hr
