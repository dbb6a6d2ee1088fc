#pragma once

#include "game/core/stack_engine.h"

namespace hr {

// The Classic engine: cuts, rubble, combos, and one second chance per run.
class StackOriginal : public ComponentOf<StackOriginal, StackEngine> {
public:
    // Largest miss, in world units, that still counts as perfect.
    static constexpr float ERROR_MARGIN = 0.1f;
    // The slide's phase speed at the start of a run.
    static constexpr float START_SPEED = 1.75f;
    // How long the restored floors take to grow back after a second chance.
    static constexpr float RESTORE_SECONDS = 0.5f;

    // A new sliding floor is ready; carries the top floor's position. The camera follows it.
    static inline Event<glm::vec3> onFloorCreated;

    // Floors of this mode start sliding at START_SPEED.
    StackOriginal() : ComponentOf(START_SPEED) {}

    // Listens for the second chance's grant and give-up.
    void Start() override;

    // Fills the ring, gives back the second chance and readies the first floor.
    void StartGame();
    // The granted second chance: the missed floor comes back square, over a top floor of the
    // same size, and slides on at once; a tap ends the restore.
    void GetSecondChance();
    // Moves the ring on, clears the recycled floor's park and readies the next floor.
    void SpawnTile() override;
    // Readies the sliding floor: size, facade, park and the floor event.
    void UpdateTileInfo();

protected:
    GameMode Mode() const override { return GameMode::Classic; }
    float ErrorMargin() const override { return ERROR_MARGIN; }
    bool OffersSecondChance() const override { return true; }
};

}  // namespace hr
