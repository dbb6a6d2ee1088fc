/*
 * Plays timed runs with the shared floor steps: a miss is only reported to GameController, and the
 * failed drop itself waits until EndTime is called.
 */
#include "game/core/stack_timer.h"

#include "game/core/game_controller.h"

namespace hr {

void StackTimer::StartGame() {
    FillRing();
    UpdateTileInfo();
}

void StackTimer::UpdateTileInfo() {
    PrepareTileWithFacades(onFloorCreated);
}

void StackTimer::SpawnTile() {
    AdvanceWithPark(onFloorCreated);
}

void StackTimer::OnFailedDrop() {
    GameController::Get().EndTimerMode();
}

void StackTimer::BeforeCombo() {
    GameController::Get().GetTimeBonus();
}

void StackTimer::EndTime() {
    FailDrop();
}

}  // namespace hr
