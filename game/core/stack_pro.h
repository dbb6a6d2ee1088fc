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
    static constexpr float FAILED_ANIMATION_SECONDS = 2.0f;

    static inline Event<glm::vec3> onFloorCreated;

    StackPro() : ComponentOf(START_SPEED) {}

    void Update() override;
    void StartGame();
    void UpdateTileInfo();
    bool PlaceIt() override;
    void SpawnTile() override;
    void EndGame();

private:
    Routine WaitForFailedAnimation();
};

}  // namespace hr
