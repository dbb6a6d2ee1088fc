#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Classic engine: cuts, rubble, combos, and one second chance per run.
class StackOriginal : public ComponentOf<StackOriginal, StackEngine> {
public:
    static constexpr float ERROR_MARGIN = 0.1f;
    static constexpr float START_SPEED = 1.75f;
    static constexpr float FAILED_ANIMATION_SECONDS = 2.0f;

    static inline Event<glm::vec3> onFloorCreated;
    int SecondChanceCount = 1;

    StackOriginal() : ComponentOf(START_SPEED) {}

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void StartGame();
    void EndGame();
    void GetSecondChance();
    bool PlaceIt() override;
    void SpawnTile() override;
    void UpdateTileInfo();

private:
    Routine WaitForFailedAnimation();
    Subscription granted_;
    Subscription giveUp_;
};

}  // namespace hr
