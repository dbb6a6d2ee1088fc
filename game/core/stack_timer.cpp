#include "game/core/stack_timer.h"

#include "game/core/audio_players.h"
#include "game/core/game_controller.h"

namespace hr {

void StackTimer::StartGame() {
    FillRing();
    UpdateTileInfo();
}

void StackTimer::UpdateTileInfo() {
    SelectTiles(onFloorCreated);
    UpdateMovingTile();
    GeneratePark();
}

void StackTimer::Update() {
    if (!IsActiveFor(GameMode::Timer)) {
        return;
    }
    GameController& gc = *GameController::Instance();
    if (TapOnPlayArea()) {
        if (PlaceIt()) {
            SpawnTile();
            gc.SetCurrentScore(gc.CurrentScore() + 1);
            gc.AddStack();
            SpeedUp();
        } else {
            // No sound or state change yet: the clock ends the run at its next look.
            gc.EndTimerMode();
        }
    }
    MoveTile();
    Descend();
}

bool StackTimer::PlaceIt() {
    return PlaceWithCut(ERROR_MARGIN, [] {
        if (GameController* gc = GameController::Instance()) {
            gc->GetTimeBonus();
        }
    });
}

void StackTimer::SpawnTile() {
    AdvanceRing();
    if (GameObject* f = MovingFloor()) {
        ResetFloorInfo(*f);
    }
    UpdateTileInfo();
}

void StackTimer::EndTime() {
    if (SFXPlayer* sfx = SFXPlayer::Instance()) {
        sfx->PlayFailedSFX();
    }
    GameController::Instance()->CurrentState = GameState::EndingGame;
    StartRoutine(WaitForFailedAnimation());
}

Routine StackTimer::WaitForFailedAnimation() {
    DropMovingFloor();
    co_await WaitSeconds(FAILED_ANIMATION_SECONDS);
    EndGame();
}

void StackTimer::EndGame() {
    GameController& gc = *GameController::Instance();
    gc.CurrentState = GameState::EndGame;
    if (gc.CurrentBestScore() < gc.CurrentScore()) {
        gc.SetCurrentBestScore(gc.CurrentScore());
    }
    isDead = true;
    gc.StackFailed();
}

}  // namespace hr
