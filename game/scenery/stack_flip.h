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
    static constexpr float ERROR_MARGIN = 0.1f;
    static constexpr float START_SPEED = 2.25f;
    static constexpr float FLIP_SECONDS = 0.35f;
    static constexpr float SPAWN_DELAY_SECONDS = 0.5f;
    static constexpr float RESTORE_SECONDS = 0.35f;
    static constexpr float SWING_BACK_SECONDS = 0.5f;

    static inline Event<glm::vec3> onFloorCreated;
    ObjectRef<GameObject> flipHingeX;  // turns about X, carries a floor sliding along X
    ObjectRef<GameObject> flipHingeZ;  // turns about Z, carries a floor sliding along Z
    bool CanTap = true;

    StackFlip() : ComponentOf(START_SPEED) {}

    // Listens for the second chance's grant and give-up.
    void Awake() override;
    // A tap swings the hanging floor over; while it hangs, it slides and the tower settles.
    void Update() override;

    void StartGame();
    void UpdateTileInfo();
    // One slide step of the hanging floor along its hinge.
    void MoveTile() override;
    void FlipBlock();
    // The landing at the end of the flip: perfect, cut (then the next floor in 0.5 s) or
    // failed. True when the floor was placed.
    bool PlaceIt() override;
    void SpawnTile() override;
    void RestoreBlock();
    void RepositioningBlock();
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
