// Screen flow: boot, home, starting, restarting and leaving a run, and the panel motions every
// screen uses.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/store/preference_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/stack_flip.h"
#include "game/services/ads_manager.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/screen_panel.h"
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

// Where the home panel's middle goes as it leaves: as far past the window's right edge as in
// the portrait window the distance was chosen for, so a wide window sees it go too.
float HomeExitX(float screenHeight) {
    return screenHeight * HOME_EXIT_HEIGHTS + Canvas::Width() - Canvas::REFERENCE_WIDTH;
}

// The mode's best score in the progress record.
int BestOf(GameServices& services, GameMode mode) {
    switch (mode) {
        case GameMode::Flip:
            return services.GetBestFlipScore();
        case GameMode::Pro:
            return services.GetBestProScore();
        case GameMode::Timer:
            return services.GetBestTimerScore();
        case GameMode::Classic:
            break;
    }
    return services.GetBestClassicScore();
}

// A mode id as the progress record keeps it ("0" to "3"); none for anything else.
std::optional<GameMode> ModeOfId(const std::string& id) {
    // The text must match a mode's number exactly, so an empty id or one with a leading zero or a
    // space gives none, and nothing here can throw on bad text.
    for (GameMode mode : {GameMode::Classic, GameMode::Flip, GameMode::Pro, GameMode::Timer}) {
        if (id == std::to_string(static_cast<int>(mode))) {
            return mode;
        }
    }
    return std::nullopt;
}

}  // namespace

// Runs until IsOnAppBoot is cleared, which ShowHomeUI does. The flag is looked at once per step,
// so the panel can stay up to a third of a second after that.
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
        // The count goes 0, 1, 2, 3 and back to 0, so the dots start over after four steps, about
        // 1.3 seconds.
        dotCount = (dotCount + 1) % BOOT_DOT_CYCLE;
    }
}

void UIController::ShowHomeUI() {
    GameController& gc = GameController::Get();
    gc.IsOnAppBoot = false;
    // At once: the boot routine would only notice at its next dot, over the home screen.
    SetActive(Boot.BootloaderRoot, false);
    EnterScreen(Screen::Home);
    if (GameObject* home = Home.HomeUIRoot.Get()) {
        // Back from wherever its exit left it, and ready for its buttons again.
        PanelRest::Of(*home).Settle();
        if (ScreenPanel* panel = home->GetComponent<ScreenPanel>()) {
            panel->SetLeaving(false);
        }
    }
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
    RefreshHomeHints();
    GameServices* services = GameServices::Instance();
    if (services == nullptr) {
        return;
    }
    // The progress record keeps the unlocked modes as ids in text.
    const std::vector<std::string> modes = services->GetActiveModes();
    if (modes.size() < 2) {
        return;
    }
    for (const std::string& id : modes) {
        // Classic is always there; an id that is no mode is skipped.
        switch (ModeOfId(id).value_or(GameMode::Classic)) {
            case GameMode::Flip:
                SetActive(Home.FlipModeActiveButton, true);
                SetActive(Home.FlipModeInActiveButton, false);
                break;
            case GameMode::Pro:
                SetActive(Home.ProModeActiveButton, true);
                SetActive(Home.ProModeInActiveButton, false);
                break;
            case GameMode::Timer:
                SetActive(Home.TimerModeActiveButton, true);
                SetActive(Home.TimerModeInActiveButton, false);
                break;
            case GameMode::Classic:
                break;
        }
    }
}

void UIController::RefreshHomeHints() {
    GameController& gc = GameController::Get();
    GameServices* services = GameServices::Instance();
    if (Label* best = Home.HomeBestScore.Get()) {
        // The mode played last, once there has been a run; a stored value that is no mode
        // shows nothing.
        const PreferenceStore& prefs = GameEnvironment::Get().preferences();
        const std::optional<GameMode> last =
            prefs.HasKey(LAST_MODE_KEY) ? ModeOfId(std::to_string(prefs.GetInt(LAST_MODE_KEY, 0)))
                                        : std::nullopt;
        best->gameObject().SetActive(last.has_value() && services != nullptr);
        if (last && services != nullptr) {
            const std::optional<GameModeData> data = gc.GetModeData(static_cast<int>(*last));
            const std::string name = data ? data->ModeName : ModeKeyword(*last);
            best->SetText(name + " BEST " + std::to_string(BestOf(*services, *last)));
        }
    }
    if (Label* left = Home.FreeCoinsLeft.Get()) {
        if (AdsManager* ads = AdManager.Get()) {
            // The count is the ordinal of the next reward; past the last one none is left.
            const int remaining = std::clamp(AdsManager::USED_UP_COUNT - ads->AdCoinCount(), 0,
                                             AdsManager::USED_UP_COUNT - 1);
            left->SetText(std::to_string(remaining));
            if (ButtonLook* look = left->gameObject().GetComponent<ButtonLook>()) {
                look->Set(remaining > 0);
            }
        }
    }
    // A locked mode the balance can pay for looks ready to unlock.
    const std::pair<GameMode, const ObjectRef<GameObject>*> locked[] = {
        {GameMode::Flip, &Home.FlipModeInActiveButton},
        {GameMode::Pro, &Home.ProModeInActiveButton},
        {GameMode::Timer, &Home.TimerModeInActiveButton}};
    const int coins = gc.MyCoins();
    for (const auto& [mode, button] : locked) {
        GameObject* go = button->Get();
        ButtonLook* look = go != nullptr ? go->GetComponent<ButtonLook>() : nullptr;
        if (look != nullptr) {
            const std::optional<GameModeData> data = gc.GetModeData(static_cast<int>(mode));
            look->Set(data.has_value() && coins >= data->ModeUnlockCost);
        }
    }
}

void UIController::StartNewGame(GameMode mode) {
    // The home panel is already on its way out: a second tap would fly the camera twice.
    if (HomeLeaving()) {
        return;
    }
    selectedMode_ = mode;
    if (GameObject* home = Home.HomeUIRoot.Get()) {
        // From here on the home screen is leaving: its buttons and the back key rest.
        if (ScreenPanel* panel = home->GetComponent<ScreenPanel>()) {
            panel->SetLeaving(true);
        }
        PanelRest& rest = PanelRest::Of(*home);
        rest.Settle();
        rest.Track(Tweens::MoveX(home->transform(), HomeExitX(ScreenHeight()), HOME_EXIT_SECONDS)
                       .SetEase(Ease::OutFlash)
                       .SetOwner(*this)
                       .OnStart([this] { StartCameraIntro(); }));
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

// The exit slide takes two seconds and may outlast the intro, so it is stopped here before
// ShowInGameUI hides the panel.
void UIController::StartGame() {
    if (GameObject* home = Home.HomeUIRoot.Get()) {
        Tweens::Kill(*home);
    }
    StartGameImmediately(selectedMode_);
}

void UIController::StartGameImmediately(GameMode mode, bool beforeEngineStep) {
    GameController& gc = GameController::Get();
    if (BGMPlayer* bgm = BGMPlayer::Instance()) {
        bgm->StopHomeBGM();
    }
    gc.CurrentState = GameState::InGame;
    EnterScreen(Screen::InGame);
    gc.ResetGame();
    // Any other value starts Classic.
    GameMode started = GameMode::Classic;
    if (mode == GameMode::Flip && stackFlipManager_) {
        started = GameMode::Flip;
    } else if (mode == GameMode::Timer && stackTimerManager_) {
        started = GameMode::Timer;
    } else if (mode == GameMode::Pro && stackProManager_) {
        started = GameMode::Pro;
    }
    // Before anything of the run draws a random number: its replay reseeds here.
    GameEvents::OnRunStarted.Raise(started, beforeEngineStep);
    switch (started) {
        case GameMode::Flip:
            stackFlipManager_->StartGame();
            break;
        case GameMode::Timer:
            stackTimerManager_->StartGame();
            break;
        case GameMode::Pro:
            stackProManager_->StartGame();
            break;
        default:
            if (StackOriginal* classic = stackOriginalManager_.Get()) {
                classic->StartGame();
            }
    }
    gc.CurrentGameMode = started;
    // Home shows this mode's best from now on; the result screen compares with it.
    GameEnvironment::Get().preferences().SetInt(LAST_MODE_KEY, static_cast<int>(started));
    runStartBest_ = gc.CurrentBestScore();
    newBest_ = false;
    ShowInGameUI();
}

void UIController::RestartGame() {
    GameController& gc = GameController::Get();
    // The flag and the mode go into GameController before the load, because this controller
    // belongs to the scene being replaced.
    gc.IsRestartingGame = true;
    gc.RestartGameID = static_cast<int>(gc.CurrentGameMode);
    gameObject().world().LoadScene(0);
}

void UIController::BackToHome() {
    // ShowHomeUI sets neither the state nor the shop's panel, so both are dealt with here first.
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

void UIController::ShowLeaderboards(GameMode mode) {
    if (GameServices* services = GameServices::Instance()) {
        services->ShowLeaderboard(static_cast<int>(mode));
    }
}

void UIController::ShowAchievements() {
    if (GameServices* services = GameServices::Instance()) {
        services->ShowAchievements();
    }
}

void UIController::Slide(Transform& tr, bool vertical, float offset) {
    // Always from the rest place, so a slide that cuts off another still ends in place.
    PanelRest& rest = PanelRest::Of(tr.gameObject());
    rest.Settle();
    if (RectTransform* rt = tr.gameObject().GetComponent<RectTransform>()) {
        // A UI element slides in its anchored place, so a window resized mid-slide still
        // brings it to rest at its anchors. The tween dies with the element, as `rt` does.
        const int axis = vertical ? 1 : 0;
        glm::vec2 a = rt->AnchoredPosition();
        const float end = a[axis];
        a[axis] = end + offset;
        rt->SetAnchoredPosition(a);
        Tween slide = Tweens::Float(
            tr.gameObject(), [rt, axis] { return rt->AnchoredPosition()[axis]; },
            [rt, axis](float v) {
                glm::vec2 at = rt->AnchoredPosition();
                at[axis] = v;
                rt->SetAnchoredPosition(at);
            },
            end, SLIDE_SECONDS);
        rest.Track(slide.SetEase(Ease::OutExpo));
        return;
    }
    glm::vec3 p = tr.Position();
    const float end = vertical ? p.y : p.x;
    (vertical ? p.y : p.x) = end + offset;
    tr.SetPosition(p);
    Tween slide =
        vertical ? Tweens::MoveY(tr, end, SLIDE_SECONDS) : Tweens::MoveX(tr, end, SLIDE_SECONDS);
    rest.Track(slide.SetEase(Ease::OutExpo));
}

// The direction names the side the element comes from: with isUp it starts above its place and
// moves down into it.
void UIController::MoveVertical(Transform& tr, bool isUp, float distance) {
    Slide(tr, true, isUp ? distance : -distance);
}

void UIController::MoveHorizontal(Transform& tr, bool isRight, float distance) {
    Slide(tr, false, isRight ? distance : -distance);
}

// The content grows from almost nothing to full size, passing it slightly before it settles.
void UIController::ZoomOut(Transform& tr) {
    // An overlay's backdrop covers the screen at once and fades in; only its content pops.
    Transform* target = &tr;
    if (ScreenPanel* panel = tr.gameObject().GetComponent<ScreenPanel>()) {
        panel->FadeBackdrop(true);
        target = &panel->PopTarget();
    }
    // CloseDialog shrinks this same target and hides the overlay when done. Left running, that
    // tween would fight the pop and then close what was just opened.
    Tweens::Kill(target->gameObject());
    target->SetLocalScale(glm::vec3(ZOOM_FROM));
    Tweens::Scale(*target, 1.0f, ZOOM_SECONDS).SetEase(Ease::OutBack);
}

float UIController::ScreenHeight() const {
    return Canvas::Height();
}

}  // namespace hr
