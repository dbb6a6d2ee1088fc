// The controller's life: its event wiring, its start-up and the back key.
#include "game/ui/ui_controller.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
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
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_refs.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

// Runs after the UI's hit test and before any Update reads the press: a press the screens
// hold back (UIController::HoldsPlayArea) is marked taken, so no engine sees it.
class PlayAreaGate final : public WorldSystem {
public:
    int Order() const override { return UiSystem::ORDER + 1; }
    void PreUpdate(World& /*world*/) override {
        if (!Input::RawPointerPressed() || Input::PressTaken()) {
            return;
        }
        if (UIController* ui = controller.Get();
            ui != nullptr && ui->HoldsPlayArea(Input::PointerFromKeyboard())) {
            Input::MarkPressTaken();
        }
    }
    ObjectRef<UIController> controller;
};

}  // namespace

void UIController::Awake() {
    gameObject().world().GetOrAddSystem<PlayAreaGate>().controller = this;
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
    screen_ = Screen::Home;

    if (gc.IsRestartingGame) {
        if (BGMPlayer* bgm = BGMPlayer::Instance()) {
            bgm->StopHomeBGM();
        }
        gc.IsRestartingGame = false;
        if (CamFollow* rig = CameraManager.Get()) {
            rig->SkipIntro();
        }
        StartGameImmediately(static_cast<GameMode>(gc.RestartGameID), true);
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
    // the home screen waits for the player's return, which then skips the boot panel. A run
    // chosen on the home screen is on its way in: the home screen stays on its way out.
    if (gc.CurrentState != GameState::Home || HomeLeaving()) {
        gc.IsOnAppBoot = false;
        return;
    }
    ShowHomeUI();
}

ScreenPanel* UIController::PanelOf(const ObjectRef<GameObject>& root) {
    GameObject* go = root.Get();
    return go != nullptr ? go->GetComponent<ScreenPanel>() : nullptr;
}

bool UIController::SettledPanel(const ObjectRef<GameObject>& root) {
    if (const ScreenPanel* panel = PanelOf(root)) {
        return panel->Settled();
    }
    return IsShown(root);
}

bool UIController::HomeLeaving() const {
    const ScreenPanel* home = PanelOf(Home.HomeUIRoot);
    return home != nullptr && home->Leaving();
}

void UIController::EnterScreen(Screen next) {
    if (next != screen_) {
        CloseOverlays();
    }
    screen_ = next;
}

void UIController::CloseOverlays() {
    if (IsShown(PopUpDialogRoot)) {
        // What it would have done on closing belonged to the screen left behind.
        dialogCloseActionId_ = 0;
        CloseDialogImmediately();
    }
    LeaderboardScreen::CloseAny();
}

bool UIController::OverlayUp() const {
    return IsShown(PopUpDialogRoot) || IsShown(SecondChance.SecondChanceUIRoot) ||
           LeaderboardScreen::AnyOpen();
}

bool UIController::HoldsPlayArea(bool fromKeyboard) {
    if (restoreHoldUntil_ >= 0.0) {
        if (RestoredFloorReady() || Time::Elapsed() >= restoreHoldUntil_) {
            restoreHoldUntil_ = -1.0;
        } else {
            return true;
        }
    }
    // A press of the mouse on an overlay is its backdrop's; a key has no place on screen.
    return fromKeyboard && OverlayUp();
}

void UIController::Update() {
    if (Input::InBackground()) {
        PauseForBackground();
    }
    // A first drop that misses ends the run without a floor added; the hint goes with it.
    if (const GameController* gc = GameController::Instance();
        gc != nullptr && gc->CurrentState == GameState::EndingGame &&
        (gc->CurrentGameMode != GameMode::Timer || isTimerModeFailed_)) {
        FirstDropMade();
    }
    if (Input::BackKeyReleased()) {
        OnBackKey();
    } else if (Input::ConfirmPressed() && !Input::ConfirmTaken()) {
        OnConfirmKey();
    } else if (Input::GetKeyDown(Key::PadStart) && !OverlayUp() &&
               (screen_ == Screen::InGame || screen_ == Screen::Pause)) {
        OnBackKey();  // the gamepad's Start pauses and resumes, as Escape does there
    }
}

void UIController::OnBackKey() {
    // An open leaderboard or achievement screen takes the back key for itself.
    if (LeaderboardScreen::AnyOpen()) {
        return;
    }
    if (IsShown(PopUpDialogRoot)) {
        if (!SettledPanel(PopUpDialogRoot)) {
            return;
        }
        const PopUpDialogController* dialogs =
            PopUpDialogRoot->GetComponent<PopUpDialogController>();
        const DialogButtons* keys = dialogs != nullptr ? dialogs->ShownButtons() : nullptr;
        if (keys != nullptr && keys->CancelButton) {
            DialogButtons::Press(keys->CancelButton);
        } else {
            CloseDialog();  // an overlay with no panel in it
        }
        return;
    }
    const GameState state = GameController::Get().CurrentState;
    switch (screen_) {
        case Screen::Home:
            // The boot panel counts as the home screen while it loads.
            if (state == GameState::Home &&
                (SettledPanel(Home.HomeUIRoot) || SettledPanel(Boot.BootloaderRoot))) {
                ShowDialog(DialogId::Quit);
            }
            break;
        case Screen::SkinShop:
            if (SettledPanel(SkinShop.SkinShopUIRoot)) {
                BackToHome();
            }
            break;
        case Screen::InGame:
            if (SettledPanel(InGame.InGameUIRoot)) {
                ShowPause();
            }
            break;
        case Screen::Pause:
            // During the resume countdown the buttons are gone and so is the key's duty.
            if (SettledPanel(Pause.PauseUIRoot) && IsShown(Pause.PauseAction)) {
                UnPause();
            }
            break;
        case Screen::SecondChance:
            if (SettledPanel(SecondChance.SecondChanceUIRoot)) {
                if (const DialogButtons* keys =
                        SecondChance.SecondChanceUIRoot->GetComponent<DialogButtons>()) {
                    DialogButtons::Press(keys->CancelButton);
                }
            }
            break;
        case Screen::Result:
            break;
    }
}

void UIController::OnConfirmKey() {
    if (LeaderboardScreen::AnyOpen()) {
        return;
    }
    const ObjectRef<GameObject>& root =
        IsShown(PopUpDialogRoot) ? PopUpDialogRoot : SecondChance.SecondChanceUIRoot;
    if (!IsShown(root) || !SettledPanel(root)) {
        return;
    }
    const DialogButtons* keys = root->GetComponent<DialogButtons>();
    if (const PopUpDialogController* dialogs = root->GetComponent<PopUpDialogController>()) {
        keys = dialogs->ShownButtons();
        if (keys == nullptr) {
            CloseDialog();  // an overlay with no panel in it
            return;
        }
    }
    if (keys != nullptr) {
        DialogButtons::Press(keys->DefaultButton);
    }
}

void UIController::PauseForBackground() {
    GameController& gc = GameController::Get();
    if (gc.CurrentState == GameState::InGame && screen_ == Screen::InGame) {
        ShowPause();
    } else if (gc.CurrentState == GameState::InPause && unPauseRoutine_) {
        // Away during the resume countdown: back to the pause screen, to resume when back.
        StopRoutine(unPauseRoutine_);
        unPauseRoutine_ = {};
        SetText(Pause.UnPauseTimer, "");
        ShowPauseScreen();
    }
}

}  // namespace hr
