// Screen flow: boot, home, starting, restarting and leaving a run, and the panel motions every
// screen uses.
#include <string>

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/stack_flip.h"
#include "game/services/game_services.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_refs.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

constexpr float BOOT_DOT_SECONDS = 0.33f;
constexpr int BOOT_DOT_CYCLE = 4;  // no dot, ".", "..", "..."
// The home panel leaves to the right, far enough for any window shape.
constexpr float HOME_EXIT_HEIGHTS = 1.5f;
constexpr float HOME_EXIT_SECONDS = 2.0f;
constexpr float TITLE_POP_SECONDS = 1.0f;
constexpr float SLIDE_SECONDS = 1.0f;
constexpr float ZOOM_FROM = 0.001f;
constexpr float ZOOM_SECONDS = 0.5f;

}  // namespace

Routine UIController::ShowBootLoading() {
    SetActive(Boot.BootloaderRoot, true);
    int dotCount = 0;
    std::string dotStr;
    for (;;) {
        if (!GameController::Get().IsOnAppBoot) {
            SetActive(Boot.BootloaderRoot, false);
            co_return;
        }
        dotStr.assign(static_cast<std::size_t>(dotCount), '.');
        if (Label* text = Boot.BootloaderText.Get()) {
            text->SetText("loading data" + dotStr);
        }
        co_await WaitSeconds(BOOT_DOT_SECONDS);
        dotCount = (dotCount + 1) % BOOT_DOT_CYCLE;
    }
}

void UIController::ShowHomeUI() {
    GameController& gc = GameController::Get();
    gc.IsOnAppBoot = false;
    if (BGMPlayer* bgm = BGMPlayer::Instance()) {
        bgm->PlayHomeBGM();
    }
    SetActive(InGame.InGameUIRoot, false);
    SetActive(Result.ResultUIRoot, false);
    SetActive(Home.HomeUIRoot, true);
    RefreshModeButtons();
    if (ImageToggle* toggle = Home.HomeAudioToggle.Get()) {
        toggle->SetToggle(gc.GetAudioStatus());
    }
    if (Label* coins = Home.HomeCoins.Get()) {
        coins->SetText("<sprite=0> " + std::to_string(gc.MyCoins()));
    }
    if (Label* title = Home.HomeTitle.Get()) {
        Transform& t = title->transform();
        t.SetLocalScale(glm::vec3(0.0f));
        Tweens::Scale(t, 1.0f, TITLE_POP_SECONDS).SetEase(Ease::OutExpo);
    }
    if (Label* version = Home.VersionCode.Get()) {
        version->SetText("Version " + std::string(Application::Version()));
    }
    ShowNotices();
}

void UIController::RefreshModeButtons() {
    GameController& gc = GameController::Get();
    if (ImageToggle* toggle = Home.HomeAudioToggle.Get()) {
        toggle->SetToggle(gc.GetAudioStatus());
    }
    if (Label* coins = Home.HomeCoins.Get()) {
        coins->SetText("<sprite=0> " + std::to_string(gc.MyCoins()));
    }
    GameServices* services = GameServices::Instance();
    if (services == nullptr) {
        return;
    }
    const std::vector<std::string> modes = services->GetActiveModes();
    if (modes.size() < 2) {
        return;
    }
    for (const std::string& mode : modes) {
        if (mode == "1") {
            SetActive(Home.FlipModeActiveButton, true);
            SetActive(Home.FlipModeInActiveButton, false);
        } else if (mode == "2") {
            SetActive(Home.ProModeActiveButton, true);
            SetActive(Home.ProModeInActiveButton, false);
        } else if (mode == "3") {
            SetActive(Home.TimerModeActiveButton, true);
            SetActive(Home.TimerModeInActiveButton, false);
        }
    }
}

void UIController::StartNewGame(int mode) {
    // The home panel is already on its way out: a second tap would fly the camera twice.
    if (homeMoveTween_ != 0) {
        return;
    }
    selectedMode_ = mode;
    if (GameObject* home = Home.HomeUIRoot.Get()) {
        Tween move =
            Tweens::MoveX(home->transform(), ScreenHeight() * HOME_EXIT_HEIGHTS, HOME_EXIT_SECONDS)
                .SetEase(Ease::OutFlash)
                .SetOwner(*this)
                .OnStart([this] { StartCameraIntro(); })

                .OnComplete([this] { homeMoveTween_ = 0; });
        homeMoveTween_ = move.Id();
    } else {
        StartCameraIntro();
    }
    GameController::Get().RateCounter += 1;
}

void UIController::StartCameraIntro() {
    if (CamFollow* rig = CameraManager.Get()) {
        rig->PlayIntro();
    }
}

void UIController::StartGame() {
    if (homeMoveTween_ != 0) {
        if (GameObject* home = Home.HomeUIRoot.Get()) {
            Tweens::Kill(*home);
        }
        homeMoveTween_ = 0;
    }
    StartGameImmediately(selectedMode_);
}

void UIController::StartGameImmediately(int mode) {
    GameController& gc = GameController::Get();
    if (BGMPlayer* bgm = BGMPlayer::Instance()) {
        bgm->StopHomeBGM();
    }
    gc.CurrentState = GameState::InGame;
    gc.ResetGame();
    // Any other value starts Classic.
    GameMode started = GameMode::Classic;
    if (mode == static_cast<int>(GameMode::Flip) && stackFlipManager_) {
        stackFlipManager_->StartGame();
        started = GameMode::Flip;
    } else if (mode == static_cast<int>(GameMode::Timer) && stackTimerManager_) {
        stackTimerManager_->StartGame();
        started = GameMode::Timer;
    } else if (mode == static_cast<int>(GameMode::Pro) && stackProManager_) {
        stackProManager_->StartGame();
        started = GameMode::Pro;
    } else if (StackOriginal* classic = stackOriginalManager_.Get()) {
        classic->StartGame();
    }
    gc.CurrentGameMode = started;
    ShowInGameUI();
}

void UIController::RestartGame() {
    GameController& gc = GameController::Get();
    gc.IsRestartingGame = true;
    gc.RestartGameID = static_cast<int>(gc.CurrentGameMode);
    gameObject().world().LoadScene(0);
}

void UIController::BackToHome() {
    GameController::Get().CurrentState = GameState::Home;
    SetActive(SkinShop.SkinShopUIRoot, false);
    ShowHomeUI();
}

void UIController::OpenScene(int sceneID) {
    gameObject().world().LoadScene(sceneID);
}

void UIController::QuitGame() {
    Application::Quit();
}

void UIController::ShowLeaderboards(int leaderboardId) {
    if (GameServices* services = GameServices::Instance()) {
        services->ShowLeaderboard(leaderboardId);
    }
}

void UIController::ShowAchievements() {
    if (GameServices* services = GameServices::Instance()) {
        services->ShowAchievements();
    }
}

void UIController::MoveVertical(Transform& tr, bool isUp, float distance) {
    glm::vec3 p = tr.Position();
    const float end = p.y;
    p.y = isUp ? end + distance : end - distance;
    tr.SetPosition(p);
    Tweens::MoveY(tr, end, SLIDE_SECONDS).SetEase(Ease::OutExpo);
}

void UIController::MoveHorizontal(Transform& tr, bool isRight, float distance) {
    glm::vec3 p = tr.Position();
    const float end = p.x;
    p.x = isRight ? end + distance : end - distance;
    tr.SetPosition(p);
    Tweens::MoveX(tr, end, SLIDE_SECONDS).SetEase(Ease::OutExpo);
}

void UIController::ZoomOut(Transform& tr) {
    tr.SetLocalScale(glm::vec3(ZOOM_FROM));
    Tweens::Scale(tr, 1.0f, ZOOM_SECONDS).SetEase(Ease::OutBack);
}

float UIController::ScreenHeight() const {
    return Canvas::Height();
}

}  // namespace hr
