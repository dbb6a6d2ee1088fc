/*
 * Runs the Classic rules on the shared engine: StartGame fills the ring and announces the first
 * sliding floor, SpawnTile brings each later one, and GetSecondChance turns a failed drop back
 * into a running game.
 */
#include "game/core/stack_original.h"

#include "engine/tween/tween.h"
#include "game/core/game_controller.h"

namespace hr {

void StackOriginal::Start() {
    ListenForSecondChance([this] { GetSecondChance(); });
}

void StackOriginal::StartGame() {
    FillRing();
    SecondChanceCount = 1;
    UpdateTileInfo();
}

void StackOriginal::UpdateTileInfo() {
    PrepareTileWithFacades(onFloorCreated);
}

void StackOriginal::SpawnTile() {
    AdvanceWithPark(onFloorCreated);
}

void StackOriginal::GetSecondChance() {
    GameController& gc = GameController::Get();
    if (gc.CurrentGameMode != GameMode::Classic) {
        return;
    }

    SecondChanceCount = 0;
    GameObject* missed = MovingFloor();
    if (missed != nullptr) {
        missed->SetActive(true);
    }
    // Read before the scaling starts, while the missed floor still has its cut size: 2.0 by 3.1
    // gives 3.1 on both sides.
    const float s = GetSecondLifeScale();
    stackBound = glm::vec2(s, s);
    const glm::vec3 size(s, 1.0f, s);
    restore_ = Tweens::MakeSequence(gameObject());
    if (GameObject* top = Floor(TopIndex())) {
        restore_.Insert(
            0.0f, Tweens::Scale(top->transform(), size, RESTORE_SECONDS).SetEase(Ease::OutBack));
    }
    if (missed != nullptr) {
        restore_.Insert(
            0.0f, Tweens::Scale(missed->transform(), size, RESTORE_SECONDS).SetEase(Ease::OutBack));
    }
    ResetMovingTileTexture();
    // The engine acts only while a run is being played, so taps and the slide resume from here.
    gc.CurrentState = GameState::InGame;
    OnViewChanged.Raise(*this);
}

}  // namespace hr
