#include "game/core/stack_timer.h"

#include "game/core/audio_players.h"
#include "game/core/game_controller.h"

namespace hr {

void StackTimer::StartGame() {
    FillRing();
    UpdateTileInfo();
}

void StackTimer::UpdateTileInfo() {
    PrepareTileWithFacades(onFloorCreated);
}

void StackTimer::Update() {
    // A miss makes no sound and changes no state yet: the clock ends the run at its next look.
    RunFrame(GameMode::Timer, [] { GameController::Get().EndTimerMode(); });
}

bool StackTimer::PlaceIt() {
    return PlaceWithCut(ERROR_MARGIN, [] { GameController::Get().GetTimeBonus(); });
}

void StackTimer::SpawnTile() {
    AdvanceWithPark(onFloorCreated);
}

void StackTimer::EndTime() {
    if (SFXPlayer* sfx = SFXPlayer::Instance()) {
        sfx->PlayFailedSFX();
    }
    GameController::Get().CurrentState = GameState::EndingGame;
    StartRoutine(WaitForFailedAnimation());
}

Routine StackTimer::WaitForFailedAnimation() {
    DropMovingFloor();
    co_await WaitSeconds(FAILED_ANIMATION_SECONDS);
    EndGame();
}

// No mode test: nothing but EndTime reaches it.
void StackTimer::EndGame() {
    FinishRun();
    GameController::Get().StackFailed();
}

}  // namespace hr
