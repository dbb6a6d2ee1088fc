#include "game/content/launch.h"

#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/scenery/stack_flip.h"
#include "game/services/game_services.h"

namespace hr {

// Matches exact lower-case words; anything else, including an empty or misspelt one, gives
// Classic.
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

// The engines for the four modes sit together on the Stack object, so the current mode picks which
// one counts. Gives null when there is no Stack.
StackEngine* ActiveEngine() {
    GameObject* stack = GameObject::Find("Stack");
    if (stack == nullptr) {
        return nullptr;
    }
    switch (GameController::Get().CurrentGameMode) {
        case GameMode::Pro:
            return stack->GetComponent<StackPro>();
        case GameMode::Timer:
            return stack->GetComponent<StackTimer>();
        case GameMode::Flip:
            return stack->GetComponent<StackFlip>();
        default:
            return stack->GetComponent<StackOriginal>();
    }
}

void ModeLauncher::Awake() {
    if (needsUnlock) {
        bootData_ = GameServices::OnBootDataLoaded.Subscribe([this] { OnBootData(); });
    }
}

void ModeLauncher::Start() {
    GameController::Get().GetAudioStatus();
    if (!needsUnlock || Unlocked()) {
        StartRun();
    }
    // Otherwise the boot load decides, on the merged progress.
}

void ModeLauncher::OnDestroy() {
    bootData_.Reset();
}

std::string ModeLauncher::LockedMessage(const GameModeData& mode) {
    return mode.ModeName + " IS LOCKED\nUNLOCK IT FOR <sprite=0>" +
           std::to_string(mode.ModeUnlockCost);
}

bool ModeLauncher::Unlocked() const {
    if (mode == static_cast<int>(GameMode::Classic)) {
        return true;
    }
    GameServices* services = GameServices::Instance();
    if (services == nullptr) {
        return false;
    }
    const std::vector<std::string> modes = services->GetActiveModes();
    return std::find(modes.begin(), modes.end(), std::to_string(mode)) != modes.end();
}

void ModeLauncher::StartRun() {
    GameController& gc = GameController::Get();
    gc.IsRestartingGame = true;
    gc.RestartGameID = mode;
    bootData_.Reset();
    Destroy(gameObject());
}

void ModeLauncher::OnBootData() {
    if (Unlocked()) {
        // Unlocked by the cloud copy just merged: start it the way a restart does.
        StartRun();
        gameObject().world().LoadScene(0);
        return;
    }
    const std::optional<GameModeData> data = GameController::Get().GetModeData(mode);
    if (GameServices* services = GameServices::Instance(); services != nullptr && data) {
        // Heard before the screens: the home screen about to show says it.
        services->Tell(LockedMessage(*data));
    }
    bootData_.Reset();
    Destroy(gameObject());
}

void Autoplayer::LateUpdate() {
    GameController& gc = GameController::Get();
    if (gc.CurrentState != GameState::InGame) {
        return;
    }
    // The cast gives null for any other kind of input, and then autoplay does nothing.
    auto* script = dynamic_cast<ScriptedInput*>(Input::Backend(gameObject().world()));
    StackEngine* engine = ActiveEngine();
    if (script == nullptr || engine == nullptr) {
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // A Flip floor only counts taps while it hangs ready. It lands where it was tapped (the
    // swing keeps its place along the edge), so the same offset test times the tap.
    const auto* flip = dynamic_cast<const StackFlip*>(engine);
    if (flip != nullptr && !flip->CanTap) {
        return;
    }
    bool tap = false;
    if (style == Style::Perfect) {
        // Timer has no case of its own here and uses the Classic margin.
        const float margin = gc.CurrentGameMode == GameMode::Pro    ? StackPro::ERROR_MARGIN
                             : gc.CurrentGameMode == GameMode::Flip ? StackFlip::ERROR_MARGIN
                                                                    : StackOriginal::ERROR_MARGIN;
        // Taps a little inside the margin: with a margin of 0.1, only at an offset of 0.095 or
        // less.
        tap = engine->CurrentOffset() <= margin * 0.95f;
    } else {
        // At the default 1/45 this averages one tap in 45 frames, not counting the waiting frames
        // after each tap.
        tap = Random::Value() < tapChancePerFrame;
    }
    if (tap) {
        const World& w = gameObject().world();
        script->Tap({w.ScreenWidth() * 0.5f, w.ScreenHeight() * 0.5f});
        waitFrames_ = 3;  // the tap lands next frame; let the next floor appear first
    }
}

}  // namespace hr
