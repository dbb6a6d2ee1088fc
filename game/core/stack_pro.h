#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Pro engine: nothing is ever cut. A drop within the wider margin is placed whole, as a
// perfect drop; anything worse knocks the floor off the tower and ends the run.
class StackPro : public ComponentOf<StackPro, StackEngine> {
public:
    // Largest miss, in world units, that is still placed whole.
    static constexpr float ERROR_MARGIN = 0.175f;
    // The slide's phase speed at the start of a run.
    static constexpr float START_SPEED = 1.25f;
    // Sideways speed of a floor knocked off the tower.
    static constexpr float KNOCK_SPEED = 3.0f;
    // Upward speed it is knocked off with.
    static constexpr float KNOCK_LIFT = 1.0f;
    // Degrees it tips over while it falls.
    static constexpr float KNOCK_TILT = 30.0f;
    // How long the tip takes.
    static constexpr float KNOCK_TILT_SECONDS = 0.5f;

    // A new sliding floor is ready; carries the top floor's position.
    static inline Event<glm::vec3> onFloorCreated;

    // Floors of this mode start sliding at START_SPEED.
    StackPro() : ComponentOf(START_SPEED) {}

    // Fills the ring and readies the first floor.
    void StartGame();
    // Picks the sliding, top and second floors; Pro keeps their facades as loaded.
    void UpdateTileInfo();
    // Moves the ring on and picks the next floors, keeping their looks.
    void SpawnTile() override;

protected:
    GameMode Mode() const override { return GameMode::Pro; }
    float ErrorMargin() const override { return ERROR_MARGIN; }
    bool ShapesFloors() const override { return false; }
    // The missed floor is pushed off the side it overhangs and tilted over.
    void BeginFailedAnimation() override;
};

}  // namespace hr
