#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Timer engine: plays as Classic against the clock of the in-game display. A perfect
// drop wins time before its combo; a miss only tells the clock, which ends the run.
class StackTimer : public ComponentOf<StackTimer, StackEngine> {
public:
    // Largest miss, in world units, that still counts as perfect.
    static constexpr float ERROR_MARGIN = 0.1f;
    // The slide's phase speed at the start of a run.
    static constexpr float START_SPEED = 1.75f;

    // A new sliding floor is ready; carries the top floor's position.
    static inline Event<glm::vec3> onFloorCreated;

    // Floors of this mode start sliding at START_SPEED.
    StackTimer() : ComponentOf(START_SPEED) {}

    // Fills the ring and readies the first floor.
    void StartGame();
    // Readies the sliding floor: size, facade, park and the floor event.
    void UpdateTileInfo();
    // The sliding floor takes over the top floor's facade.
    void UpdateMovingTile() { UpdateMovingTileTexture(); }
    // Moves the ring on, clears the recycled floor's park and readies the next floor.
    void SpawnTile() override;
    // Ends the run; the clock calls it only while the state is InGame.
    void EndTime();

protected:
    GameMode Mode() const override { return GameMode::Timer; }
    float ErrorMargin() const override { return ERROR_MARGIN; }
    // A miss makes no sound and changes no state yet: the clock ends the run at its next look.
    void OnFailedDrop() override;
    void BeforeCombo() override;
    // The sliding floor falls; the run ends 2 s later.
    void BeginFailedAnimation() override { DropMovingFloor(); }
};

}  // namespace hr
