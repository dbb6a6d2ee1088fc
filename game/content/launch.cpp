#include "game/content/launch.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/scenery/cam_follow.h"

namespace hr {

GameMode ModeFromKeyword(const std::string& keyword) {
    if (keyword == "flip") {
        return GameMode::Flip;
    }
    if (keyword == "pro") {
        return GameMode::Pro;
    }
    if (keyword == "timer") {
        return GameMode::Timer;
    }
    return GameMode::Classic;
}

StackEngine* ActiveEngine() {
    GameObject* stack = GameObject::Find("Stack");
    if (stack == nullptr) {
        return nullptr;
    }
    const GameController* gc = GameController::Instance();
    switch (gc != nullptr ? gc->CurrentGameMode : GameMode::Classic) {
        case GameMode::Pro: return stack->GetComponent<StackPro>();
        case GameMode::Timer: return stack->GetComponent<StackTimer>();
        default: return stack->GetComponent<StackOriginal>();
    }
}

void RunStarter::Awake() {
    // With no offer on screen to take, a second chance is declined and the run ends.
    offer_ = GameController::OnSecondChanceRequested.Subscribe([] {
        if (GameController* gc = GameController::Instance()) {
            gc->SecondChanceGiveUp();
        }
    });
}

void RunStarter::OnDestroy() { offer_.Reset(); }

void RunStarter::Start() {
    GameController* gc = GameController::Instance();
    if (gc == nullptr) {
        return;
    }
    const int mode = gc->IsRestartingGame ? gc->RestartGameID : launchMode;
    gc->IsRestartingGame = false;
    if (GameObject* cam = GameObject::Find("Main Camera")) {
        if (CamFollow* rig = cam->GetComponent<CamFollow>()) {
            rig->SkipIntro();
        }
    }
    StartGameImmediately(mode);
}

void RunStarter::StartGameImmediately(int mode) {
    GameController& gc = *GameController::Instance();
    if (BGMPlayer* bgm = BGMPlayer::Instance()) {
        bgm->StopHomeBGM();
    }
    gc.CurrentState = GameState::InGame;
    gc.ResetGame();
    GameObject* stack = GameObject::Find("Stack");
    if (stack == nullptr) {
        return;
    }
    // Flip has no engine yet, and Timer needs the clock of the in-game display: both run as
    // Classic until those exist, as a mode that cannot be started does.
    if (mode == static_cast<int>(GameMode::Pro)) {
        stack->GetComponent<StackPro>()->StartGame();
        gc.CurrentGameMode = GameMode::Pro;
    } else {
        stack->GetComponent<StackOriginal>()->StartGame();
        gc.CurrentGameMode = GameMode::Classic;
    }
}

void RunStarter::Update() {
    GameController* gc = GameController::Instance();
    if (gc == nullptr || !restartAfterRun || gc->CurrentState != GameState::EndGame) {
        endedFor_ = 0.0f;
        return;
    }
    endedFor_ += Time::DeltaTime();
    if (endedFor_ >= RESTART_DELAY) {
        endedFor_ = 0.0f;
        gc->IsRestartingGame = true;
        gc->RestartGameID = static_cast<int>(gc->CurrentGameMode);
        gameObject().world().LoadScene(0);
    }
}

void Autoplayer::LateUpdate() {
    GameController* gc = GameController::Instance();
    if (gc == nullptr || gc->CurrentState != GameState::InGame) {
        return;
    }
    auto* script = dynamic_cast<ScriptedInput*>(Input::Backend(gameObject().world()));
    StackEngine* engine = ActiveEngine();
    if (script == nullptr || engine == nullptr) {
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    bool tap = false;
    if (style == Style::Perfect) {
        const float margin = gc->CurrentGameMode == GameMode::Pro ? StackPro::ERROR_MARGIN
                                                                  : StackOriginal::ERROR_MARGIN;
        tap = engine->CurrentOffset() <= margin * 0.95f;
    } else {
        tap = Random::Value() < tapChancePerFrame;
    }
    if (tap) {
        const World& w = gameObject().world();
        script->Tap({w.ScreenWidth() * 0.5f, w.ScreenHeight() * 0.5f});
        waitFrames_ = 3;  // the tap lands next frame; let the next floor appear first
    }
}

}  // namespace hr
