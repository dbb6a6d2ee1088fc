#pragma once

#include "engine/core/routine.h"
#include "game/core/stack_engine.h"

namespace hr {

class MeshRenderer;

// The Flip engine: the next floor hangs upside down beside the top floor, slides along that
// edge and, on a tap, swings over a hinge on the edge to land upright where it was tapped.
// Cuts, rubble, combos and the one second chance follow the Classic rules.
class StackFlip : public ComponentOf<StackFlip, StackEngine> {
public:
    // Largest miss, in world units, that still counts as perfect.
    static constexpr float ERROR_MARGIN = 0.1f;
    // The slide's phase speed at the start of a run.
    static constexpr float START_SPEED = 2.25f;
    // How long the swing over the hinge takes.
    static constexpr float FLIP_SECONDS = 0.35f;
    // Pause after a cut before the next floor hangs.
    static constexpr float SPAWN_DELAY_SECONDS = 0.5f;
    // How long the restored floors take to grow back after a second chance.
    static constexpr float RESTORE_SECONDS = 0.35f;
    // How long the missed floor takes to swing back onto its hinge.
    static constexpr float SWING_BACK_SECONDS = 0.5f;

    // A new hanging floor is ready; carries the top floor's position.
    static inline Event<glm::vec3> onFloorCreated;
    ObjectRef<GameObject> flipHingeX;  // turns about X, carries a floor sliding along X
    ObjectRef<GameObject> flipHingeZ;  // turns about Z, carries a floor sliding along Z
    // False from a tap until the next floor hangs ready (or the second chance ends).
    bool CanTap = true;

    // Floors of this mode start sliding at START_SPEED.
    StackFlip() : ComponentOf(START_SPEED) {}

    // Listens for the second chance's grant and give-up.
    void Awake() override;
    // A tap swings the hanging floor over; while it hangs, it slides and the tower settles.
    void Update() override;

    // Fills the ring and hangs the first floor.
    void StartGame();
    // Picks the hanging, top and second floors, levels the hinges and hangs the floor.
    void UpdateTileInfo();
    // One slide step of the hanging floor along its hinge.
    void MoveTile() override;
    // Swings the hanging floor over its hinge; it lands (PlaceIt) at the end.
    void FlipBlock();
    // The landing at the end of the flip: perfect, cut (then the next floor in 0.5 s) or
    // failed. True when the floor was placed.
    bool PlaceIt() override;
    // Moves the ring on and hangs the next floor, turned to face its hinge.
    void SpawnTile() override;
    // The granted second chance: the missed floor and the top floor grow back square.
    void RestoreBlock();
    // Swings the restored floor back onto its hinge, then play goes on.
    void RepositioningBlock();
    // Ends the second chance: the floor hangs from the restored top and taps count again.
    void GetSecondChance();
    // Where the top floor goes along X so that its −X edge meets the Z hinge.
    float GetNewBlockPosition() const;

    // The Classic facade steps plus the left and back faces, which the hanging floor shows.
    void UpdateMovingTileTexture() override;
    // The top floor, the hanging floor at either end of both hinges and its swing over them.
    std::vector<Bounds> ViewBoxes() const override;

protected:
    GameMode Mode() const override { return GameMode::Flip; }
    float ErrorMargin() const override { return ERROR_MARGIN; }
    bool OffersSecondChance() const override { return true; }
    void OnRubbleMade(GameObject& piece, const GameObject& floor) override;
    // The floor's own front and right faces, then the shared back and left faces that the next
    // hanging floor shows.
    void AlignFacade(GameObject& floor, glm::vec2 footprint) override;

private:
    Transform* HingeFor(bool moveOnX) const;
    // The hanging floor's place on its hinge for the current phase.
    void PutOnHinge();
    Routine SpawnNewTile();
};

}  // namespace hr
