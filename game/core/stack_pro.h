#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Pro engine: nothing is ever cut. A drop within the wider margin is placed whole, as a
// perfect drop; anything worse knocks the floor off the tower and ends the run.
class StackPro : public ComponentOf<StackPro, StackEngine> {
public:
    static constexpr float ERROR_MARGIN = 0.175f;
    static constexpr float START_SPEED = 1.25f;
    static constexpr float KNOCK_SPEED = 3.0f;
    static constexpr float KNOCK_LIFT = 1.0f;
    static constexpr float KNOCK_TILT = 30.0f;
    static constexpr float KNOCK_TILT_SECONDS = 0.5f;

    static inline Event<glm::vec3> onFloorCreated;

    StackPro() : ComponentOf(START_SPEED) {}

    void StartGame();
    void UpdateTileInfo();
    void SpawnTile() override;

protected:
    GameMode Mode() const override { return GameMode::Pro; }
    float ErrorMargin() const override { return ERROR_MARGIN; }
    bool ShapesFloors() const override { return false; }
    // The missed floor is pushed off the side it overhangs and tilted over.
    void BeginFailedAnimation() override;
};

}  // namespace hr
