#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace hr {

class ParkGenerator;

// What the Classic, Pro and Timer engines share: the ring of 14 floors on the object "Stack",
// the slide, the descent of the tower and the drop measurement. Each engine keeps its own
// fields (declared here) with its own defaults and calls these steps; the rules that differ
// stay in each engine.
class StackEngine : public Component {
public:
    static constexpr float BOUND_SIZE = 3.5f;
    static constexpr float STACK_MOVING_SPEED = 5.0f;
    static constexpr float FLOOR_HEIGHT = 0.8f;
    static constexpr int RING_SIZE = 14;
    static constexpr float START_PHASE = 1.571f;
    static constexpr float RAY_LENGTH = 1000.0f;

    ObjectRef<GameObject> RubbleTemplate;
    std::vector<ObjectRef<GameObject>> theStack;
    glm::vec2 stackBound{BOUND_SIZE, BOUND_SIZE};  // x = width, y = depth along Z
    int stackIndex = 0;
    float tileTransition = START_PHASE;
    float tileSpeed;
    float secondaryPosition = 0.0f;
    glm::vec3 desiredPosition{0.0f};
    glm::vec3 lastTilePosition{0.0f};
    bool isMoveOnX = true;
    bool isDead = false;
    ObjectRef<GameObject> movingTile;
    ObjectRef<GameObject> topTile;
    ObjectRef<GameObject> secondTile;
    // The floor's park generator that answered last (set by the generator itself).
    ObjectRef<ParkGenerator> parkGenerator;
    ObjectRef<GameObject> ExplosionEffect;

    // A new sliding floor was prepared (Classic, Timer, Flip): the park generator on
    // secondTile grows a park on the strip of its roof that topTile left uncovered.
    static inline Event<StackEngine&> OnParkStripLaid;
    // `floor` comes round the ring as the new sliding floor: its park generator clears it.
    static inline Event<StackEngine&, GameObject&> OnFloorRecycled;

    // Each engine's own drop rule: true when the floor was placed.
    virtual bool PlaceIt() = 0;
    // Each engine's own next floor after a placed one.
    virtual void SpawnTile() = 0;

    // Ring entry i (wrapping), or null.
    GameObject* Floor(int index) const;
    GameObject* MovingFloor() const { return Floor(stackIndex); }
    // How far the sliding floor is from the floor it would land on, along its slide.
    float CurrentOffset() const { return DropOffset(); }
    int TopIndex() const { return stackIndex + 1 >= RING_SIZE ? 0 : stackIndex + 1; }

    // The second chance of Classic and Flip: the missed floor hides and a copy of it falls.
    void CreateClone();
    // The size the restored floors take: the missed floor's larger side, z when equal.
    float GetSecondLifeScale() const;

protected:
    explicit StackEngine(float startSpeed) : tileSpeed(startSpeed) {}
    StackEngine(const StackEngine&) = default;

    // The frame step of every engine: a tap on the play area drops the floor — placed: the
    // next floor, the score, the floor's coins and the speed-up; missed: `onFailedDrop` —
    // then the slide and the descent, in the frame of the tap too.
    void RunFrame(GameMode mode, const std::function<void()>& onFailedDrop);
    // Ends the run: state EndGame, a beaten best stored for the mode, dead, StackFailed.
    void FinishRun();
    // Prepares the sliding floor of the engines with facades and parks (Classic, Timer).
    void PrepareTileWithFacades(Event<glm::vec3>& onFloorCreated);
    // The next floor of those engines: the ring moves on and the recycled floor's park goes.
    void AdvanceWithPark(Event<glm::vec3>& onFloorCreated);

    // The engine acts only in its own mode while a run is being played.
    bool IsActiveFor(GameMode mode) const;
    // Fills the ring with the stack object's children; the last child slides first.
    void FillRing();
    // Picks the sliding, top and second floors and announces the top floor's position.
    void SelectTiles(Event<glm::vec3>& onFloorCreated);
    // A press this frame whose ray from the main camera hits the collider tagged "TouchRay".
    static bool TapOnPlayArea();
    // |last − sliding floor| along the slide axis, from the floor's world position.
    float DropOffset() const;
    // Slides the floor one frame and lets the tower close on its target height.
    void MoveTile();
    void Descend();
    // After a placed floor: the lowest floor becomes the next sliding floor.
    void AdvanceRing();
    // A placed floor speeds the slide up while the score is within the bound.
    void SpeedUp();
    float FloorY(int score) const {
        return static_cast<float>(score) * FLOOR_HEIGHT + FLOOR_HEIGHT;
    }

    // Facades, rubble, bursts and parks, shared by the engines that use them. The parks are
    // scenery: the engine raises its park events and the generators act on them.
    void UpdateMovingTileTexture();
    void ResetMovingTileTexture();
    // The new piece, or null without a template.
    GameObject* CreateRubble(glm::vec3 pos, glm::vec3 sca);
    void SpawnExplosion();
    void GeneratePark();
    void ResetFloorInfo(GameObject& floor);

    // The cutting drop of Classic and Timer: within `errorMargin` a perfect drop, else a cut.
    // `onPerfectBeforeCombo` runs right after the burst of a perfect drop (the Timer's time
    // bonus). False when the cut leaves nothing.
    bool PlaceWithCut(float errorMargin, const std::function<void()>& onPerfectBeforeCombo);
    // The floor that missed falls under gravity.
    void DropMovingFloor();
    void LoadStackFromScene();

    Transform* stackObject_ = nullptr;
};

}  // namespace hr
