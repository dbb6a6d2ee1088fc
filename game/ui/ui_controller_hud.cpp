// What a run shows: score, best and coins, the combo and time-bonus pop-ups, the Timer clock,
// the pause screen with its resume countdown, and the sound switch's handler.
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/store/preference_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/core/stack_timer.h"
#include "game/services/game_environment.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_refs.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

constexpr float LABEL_SLIDE = 50.0f;
constexpr float PAUSE_ACTION_SLIDE = 1000.0f;
constexpr float BANNER_POP_SECONDS = 0.25f;
constexpr glm::vec4 BAR_FLASH{0.2f, 0.7f, 0.2f, 1.0f};
constexpr glm::vec4 BAR_GREY{0.28f, 0.28f, 0.28f, 1.0f};
constexpr float BAR_FLASH_SECONDS = 0.25f;
constexpr int COUNTDOWN_FROM = 3;
constexpr float COUNTDOWN_STEP_SECONDS = 1.0f;
constexpr glm::vec3 COUNTDOWN_PUNCH{1.05f, 1.05f, 1.05f};
constexpr float COUNTDOWN_PUNCH_SECONDS = 0.5f;
constexpr float HINT_PULSE = 1.06f;
constexpr float HINT_PULSE_SECONDS = 0.7f;

// Seconds to one decimal place, halves to even, in their shortest form: 29.9, 30, 0.1.
std::string TenthsText(float seconds) {
    const double tenths = std::nearbyint(static_cast<double>(seconds) * 10.0);
    const double value = tenths == 0.0 ? 0.0 : tenths / 10.0;  // no "-0"
    return ShortestDecimal(value);
}

// A copy of a pop-up template under `parent`, in its place and at its size.
GameObject* ClonePopUp(const ObjectRef<GameObject>& templ, const ObjectRef<GameObject>& parent) {
    GameObject* original = templ.Get();
    GameObject* hook = parent.Get();
    if (original == nullptr || hook == nullptr) {
        return nullptr;
    }
    GameObject& copy = Instantiate(*original, &hook->transform());
    // glm::quat takes w first, so this is no rotation.
    copy.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.transform().SetLocalPosition(glm::vec3(0.0f));
    copy.transform().SetLocalScale(glm::vec3(1.0f));
    return &copy;
}

// Pops a banner open sideways.
void PopWidth(Transform& t) {
    t.SetLocalScale({0.0f, 1.0f, 1.0f});
    Tweens::ScaleX(t, 1.0f, BANNER_POP_SECONDS).SetEase(Ease::OutBack);
}

}  // namespace

void UIController::ShowInGameUI() {
    GameController& gc = GameController::Get();
    SetActive(Home.HomeUIRoot, false);
    SetActive(InGame.InGameUIRoot, true);

    SetText(InGame.InGameBestScore, "best " + std::to_string(gc.CurrentBestScore()));
    SetText(InGame.InGameScore, "0");
    SetText(InGame.InGameCoins, "<sprite=0> 0");

    if (Label* score = InGame.InGameScore.Get()) {
        MoveVertical(score->transform(), true, LABEL_SLIDE);
    }
    if (Label* best = InGame.InGameBestScore.Get()) {
        MoveVertical(best->transform(), true, LABEL_SLIDE);
    }
    if (Label* coins = InGame.InGameCoins.Get()) {
        MoveHorizontal(coins->transform(), false, LABEL_SLIDE);
    }
    if (GameObject* pause = InGame.InGamePauseButton.Get()) {
        MoveHorizontal(pause->transform(), true, LABEL_SLIDE);
    }

    // Until the install's first drop, the run says how to play.
    if (GameObject* hint = InGame.FirstRunHint.Get()) {
        const bool firstRun = GameEnvironment::Get().preferences().GetInt(FIRST_DROP_KEY, 0) == 0;
        hint->SetActive(firstRun);
        Tweens::Kill(*hint);
        hint->transform().SetLocalScale(glm::vec3(1.0f));
        if (firstRun) {
            Tweens::Scale(hint->transform(), HINT_PULSE, HINT_PULSE_SECONDS)
                .SetEase(Ease::InOutQuad)
                .SetLoops(-1, LoopType::Yoyo);
        }
    }

    const bool timer = gc.CurrentGameMode == GameMode::Timer;
    SetActive(InGame.InGameTimerRoot, timer);
    if (timer) {
        StartRoutine(PlayTimer());
    }
}

void UIController::FirstDropMade() {
    // Shown only while the install's first drop is still to come.
    GameObject* hint = InGame.FirstRunHint.Get();
    if (hint == nullptr || !hint->ActiveSelf()) {
        return;
    }
    hint->SetActive(false);
    GameEnvironment::Get().preferences().SetInt(FIRST_DROP_KEY, 1);
}

void UIController::UpdateScore() {
    FirstDropMade();
    GameController& gc = GameController::Get();
    SetText(InGame.InGameScore, std::to_string(gc.CurrentScore()));
    SetText(InGame.InGameCoins, "<sprite=0> " + std::to_string(gc.CurrentCoins));
}

void UIController::ShowCombo() {
    if (GameObject* popUp = ClonePopUp(InGame.IG_ComboTemplate, InGame.InGameComboRoot)) {
        if (ComboEffect* effect = popUp->GetComponent<ComboEffect>()) {
            effect->Show();
        }
    }
}

void UIController::HideCombo() {
    SetActive(InGame.InGameComboRoot, false);
}

Routine UIController::PlayTimer() {
    const float duration = GameController::Get().TimerModeDuration;
    GameTime = duration;
    while (GameTime > 0.0f) {
        // The clock runs only while the run does: it stands still on the pause screen and
        // through the resume countdown (and, with the window, while minimised).
        if (GameController::Get().CurrentState == GameState::InGame) {
            GameTime -= Time::DeltaTime();
        }
        SetText(InGame.InGameTimerLabel, TenthsText(GameTime) + "s");
        if (Image* bar = InGame.InGameTimerBar.Get()) {
            bar->SetFillAmount(duration > 0.0f ? GameTime / duration : 0.0f);
        }
        co_await NextFrame();
    }
    if (!isTimerModeFailed_) {
        SetText(InGame.InGameTimerLabel, "0");
        if (Image* bar = InGame.InGameTimerBar.Get()) {
            bar->SetFillAmount(0.0f);
        }
        if (GameObject* banner = InGame.IG_TimesUpLabel.Get()) {
            banner->SetActive(true);
            PopWidth(banner->transform());
        }
        // A first run that never dropped keeps its hint for the next run, not over the banner.
        SetActive(InGame.FirstRunHint, false);
    }
    if (GameController::Get().CurrentState == GameState::InGame) {
        if (StackTimer* timer = stackTimerManager_.Get()) {
            timer->EndTime();
        }
    }
}

// PlayTimer notices the zero when it next wakes, and the flag tells it that a miss, not the clock,
// ended the run.
void UIController::EndTimer() {
    isTimerModeFailed_ = true;
    GameTime = 0.0f;
}

void UIController::DisableTimesUpLabel() {
    SetActive(InGame.IG_TimesUpLabel, false);
}

void UIController::ShowTimeBonus() {
    ClonePopUp(InGame.IG_TimeBonusTemplate, InGame.InGameTimeBonusHook);
    const GameController& gc = GameController::Get();
    // Capped at the full time: with 28 of 30 seconds left, a bonus of 5 gives 30, not 33. The
    // pop-up appears even when the cap swallows part of the bonus.
    GameTime += gc.GameTimeBonus;
    if (GameTime > gc.TimerModeDuration) {
        GameTime = gc.TimerModeDuration;
    }
    if (Image* bar = InGame.InGameTimerBar.Get()) {
        // The tweens outlive this call, so they hold a reference they can test instead of the bare
        // pointer. Once the bar is gone, reading gives a zero colour and writing does nothing.
        ObjectRef<Image> ref(bar);
        auto get = [ref] { return ref ? ref->Color() : glm::vec4(0.0f); };
        auto set = [ref](glm::vec4 c) {
            if (ref) {
                ref->SetColor(c);
            }
        };
        // Green, then back to grey from wherever the green left it.
        Tweens::Color(bar->gameObject(), get, set, BAR_FLASH, BAR_FLASH_SECONDS)
            .SetEase(Ease::OutBack);
        // The delay equals the length of the green tween, so the two follow each other on the same
        // bar for half a second in all.
        Tweens::Color(bar->gameObject(), get, set, BAR_GREY, BAR_FLASH_SECONDS)
            .SetDelay(BAR_FLASH_SECONDS);
    }
}

void UIController::ShowPause() {
    GameController& gc = GameController::Get();
    // Only a run in play can be paused: a failed drop already on its way to the result
    // screen (or an offer) must not be resumed into play.
    if (gc.CurrentState != GameState::InGame) {
        return;
    }
    gc.PauseGame();
    EnterScreen(Screen::Pause);
    SetActive(InGame.InGameUIRoot, false);
    SetActive(Pause.PauseUIRoot, true);
    ShowPauseScreen();
    // From here the Timer clock stands still, and UnPause accepts a resume.
    gc.CurrentState = GameState::InPause;
}

void UIController::ShowPauseScreen() {
    // UnPause hides the buttons and the banner for its countdown, so each new pause has to turn
    // them back on.
    SetActive(Pause.PauseAction, true);
    SetActive(Pause.PauseBanner, true);
    if (GameObject* banner = Pause.PauseBanner.Get()) {
        PopWidth(banner->transform());
    }
    if (GameObject* action = Pause.PauseAction.Get()) {
        MoveVertical(action->transform(), false, PAUSE_ACTION_SLIDE);
    }
}

void UIController::UnPause() {
    if (unPauseRoutine_ || GameController::Get().CurrentState != GameState::InPause) {
        return;  // already counting down
    }
    // Only the buttons and the banner go; the pause panel itself stays up until the countdown is
    // over.
    SetActive(Pause.PauseAction, false);
    SetActive(Pause.PauseBanner, false);
    unPauseRoutine_ = StartRoutine(UnPauseCountdown());
}

// The timer starts at 4 and is lowered before it is shown, so 3, 2 and 1 each stay for a second
// and play resumes after three seconds. The state remains InPause until the end, which keeps the
// Timer clock still.
Routine UIController::UnPauseCountdown() {
    int timer = COUNTDOWN_FROM + 1;
    do {
        timer -= 1;
        if (Label* digits = Pause.UnPauseTimer.Get()) {
            digits->SetText(std::to_string(timer));
            Tweens::PunchScale(digits->transform(), COUNTDOWN_PUNCH, COUNTDOWN_PUNCH_SECONDS, 1,
                               0.5f);
        }
        co_await WaitSeconds(COUNTDOWN_STEP_SECONDS);
    } while (timer > 1);

    // UnPause refuses to start while this handle is set, so without clearing it the next pause
    // could not be resumed.
    unPauseRoutine_ = {};
    SetText(Pause.UnPauseTimer, "");
    SetActive(Pause.PauseUIRoot, false);
    SetActive(InGame.InGameUIRoot, true);
    EnterScreen(Screen::InGame);
    GameController& gc = GameController::Get();
    gc.ResumeGame();
    // PlayTimer, which has been waiting frame by frame, counts down again from here.
    gc.CurrentState = GameState::InGame;
}

// The switch's own value is ignored: IsAudioOn decides, so each call flips the sound.
void UIController::AudioStatus(bool /*state*/) {
    GameController& gc = GameController::Get();
    if (gc.IsAudioOn) {
        gc.MuteAudio();
    } else {
        gc.UnMuteAudio();
    }
}

}  // namespace hr
