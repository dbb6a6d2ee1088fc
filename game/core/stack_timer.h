#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Timer engine: plays as Classic against the clock of the in-game display. A perfect
// drop wins time before its combo; a miss only tells the clock, which ends the run.
class StackTimer : public ComponentOf<StackTimer, StackEngine> {
public:
    static constexpr float ERROR_MARGIN = 0.1f;
    static constexpr float START_SPEED = 1.75f;
    static constexpr float FAILED_ANIMATION_SECONDS = 2.0f;

    static inline Event<glm::vec3> onFloorCreated;

    StackTimer() : ComponentOf(START_SPEED) {}

    void Update() override;
    void StartGame();
    void UpdateTileInfo();
    void UpdateMovingTile() { UpdateMovingTileTexture(); }
    bool PlaceIt() override;
    void SpawnTile() override;
    // Ends the run; the clock calls it only while the state is InGame.
    void EndTime();
    void EndGame();

private:
    Routine WaitForFailedAnimation();
};

}  // namespace hr
