#include "game/core/stack_original.h"

#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"

namespace hr {

void StackOriginal::Start() {
    granted_ = GameController::OnSecondChanceGranted.Subscribe([this] { GetSecondChance(); });
    giveUp_ = GameController::OnSecondChanceGiveUp.Subscribe([this] { EndGame(); });
}

void StackOriginal::OnDestroy() {
    granted_.Reset();
    giveUp_.Reset();
}

void StackOriginal::StartGame() {
    FillRing();
    SecondChanceCount = 1;
    UpdateTileInfo();
}

void StackOriginal::UpdateTileInfo() {
    PrepareTileWithFacades(onFloorCreated);
}

void StackOriginal::Update() {
    RunFrame(GameMode::Classic, [this] {
        if (SFXPlayer* sfx = SFXPlayer::Instance()) {
            sfx->PlayFailedSFX();
        }
        if (SecondChanceCount < 1) {
            EndGame();
        } else {
            CreateClone();
            GameController::Get().CurrentState = GameState::EndingGame;
            StartRoutine(WaitForFailedAnimation());
        }
    });
}

bool StackOriginal::PlaceIt() {
    return PlaceWithCut(ERROR_MARGIN, {});
}

void StackOriginal::SpawnTile() {
    AdvanceWithPark(onFloorCreated);
}

void StackOriginal::EndGame() {
    GameController& gc = GameController::Get();
    if (gc.CurrentGameMode != GameMode::Classic) {
        return;
    }
    FinishRun();
    DropMovingFloor();
    gc.StackFailed();
}

Routine StackOriginal::WaitForFailedAnimation() {
    co_await WaitSeconds(FAILED_ANIMATION_SECONDS);
    GameController::Get().SecondChanceRequest();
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
    const float s = GetSecondLifeScale();
    stackBound = glm::vec2(s, s);
    if (GameObject* top = Floor(TopIndex())) {
        Tweens::Scale(top->transform(), glm::vec3(s, 1.0f, s), 0.5f).SetEase(Ease::OutBack);
    }
    if (missed != nullptr) {
        Tweens::Scale(missed->transform(), glm::vec3(s, 1.0f, s), 0.5f).SetEase(Ease::OutBack);
    }
    ResetMovingTileTexture();
    gc.CurrentState = GameState::InGame;
}

}  // namespace hr
