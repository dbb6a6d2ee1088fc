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
    static constexpr float FAILED_ANIMATION_SECONDS = 2.0f;
    static constexpr float RESTORE_SECONDS = 0.35f;
    static constexpr float SWING_BACK_SECONDS = 0.5f;

    static inline Event<glm::vec3> onFloorCreated;
    ObjectRef<GameObject> flipHingeX;  // turns about X, carries a floor sliding along X
    ObjectRef<GameObject> flipHingeZ;  // turns about Z, carries a floor sliding along Z
    bool CanTap = true;
    int SecondChanceCount = 1;

    StackFlip() : ComponentOf(START_SPEED) {}

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void StartGame();
    void UpdateTileInfo();
    // One slide step of the hanging floor along its hinge.
    void MoveTile();
    void FlipBlock();
    // The landing at the end of the flip: perfect, cut (then the next floor in 0.5 s) or
    // failed. True when the floor was placed.
    bool PlaceIt() override;
    void SpawnTile() override;
    void EndGame();
    void RestoreBlock();
    void RepositioningBlock();
    void GetSecondChance();
    // Where the top floor goes along X so that its −X edge meets the Z hinge.
    float GetNewBlockPosition() const;

    // The Classic facade steps plus the left and back faces, which the hanging floor shows.
    void UpdateMovingTileTexture();
    void ResetMovingTileTexture();

private:
    Transform* HingeFor(bool moveOnX) const;
    // The hanging floor's place on its hinge for the current phase.
    void PutOnHinge();
    // `landed`: where the floor came down along its slide axis, in stack space.
    void CutAndDropRubble(Transform& floor, float d, float landed, int score);
    Routine SpawnNewTile();
    Routine WaitForFailedAnimation();

    Subscription granted_;
    Subscription giveUp_;
};

}  // namespace hr
