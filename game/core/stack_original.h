#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Classic engine: cuts, rubble, combos, and one second chance per run.
class StackOriginal : public ComponentOf<StackOriginal, StackEngine> {
public:
    static constexpr float ERROR_MARGIN = 0.1f;
    static constexpr float START_SPEED = 1.75f;
    static constexpr float RESTORE_SECONDS = 0.5f;

    static inline Event<glm::vec3> onFloorCreated;

    StackOriginal() : ComponentOf(START_SPEED) {}

    // Listens for the second chance's grant and give-up.
    void Start() override;

    void StartGame();
    // The granted second chance: the missed floor comes back square, over a top floor of the
    // same size, and slides on at once; a tap ends the restore.
    void GetSecondChance();
    void SpawnTile() override;
    void UpdateTileInfo();

protected:
    GameMode Mode() const override { return GameMode::Classic; }
    float ErrorMargin() const override { return ERROR_MARGIN; }
    bool OffersSecondChance() const override { return true; }
};

}  // namespace hr
