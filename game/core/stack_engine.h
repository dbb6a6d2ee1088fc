#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"

namespace hr {

class ParkGenerator;

// What the Classic, Pro, Timer and Flip engines share: the ring of 14 floors on the object
// "Stack", the slide, the descent of the tower, the drop measurement, the perfect drop, the
// cut with its rubble, the failed drop with its second chance, and the end of the run. Each
// engine keeps its own fields' defaults and only the rules that differ: its margin, its mode
// and the hooks below.
class StackEngine : public Component {
public:
    // Side of the first floor and half the slide's reach, in world units.
    static constexpr float BOUND_SIZE = 3.5f;
    // How fast the tower closes on its target height, per second.
    static constexpr float STACK_MOVING_SPEED = 5.0f;
    // Height of one floor in world units.
    static constexpr float FLOOR_HEIGHT = 0.8f;
    // Floors in the ring; the lowest comes round as the next sliding one.
    static constexpr int RING_SIZE = 14;
    // Slide phase (radians) a new floor starts at: fully out at +BOUND_SIZE.
    static constexpr float START_PHASE = 1.571f;
    // Reach of the tap's ray into the scene.
    static constexpr float RAY_LENGTH = 1000.0f;
    // How long a missed floor falls before the offer or the result.
    static constexpr float FAILED_ANIMATION_SECONDS = 2.0f;
    // How far above the landed roof the burst lies, so it does not flicker into it.
    static constexpr float BURST_LIFT = 0.02f;

    // Cloned for every overhang that is cut off; may be empty (no rubble).
    ObjectRef<GameObject> RubbleTemplate;
    // The ring, filled from the stack object's children at the start.
    std::vector<ObjectRef<GameObject>> theStack;
    // The footprint the next floor slides with.
    glm::vec2 stackBound{BOUND_SIZE, BOUND_SIZE};  // x = width, y = depth along Z
    // Ring index of the sliding floor.
    int stackIndex = 0;
    // Phase of the slide in radians; the floor sits at BOUND_SIZE × sin of it.
    float tileTransition = START_PHASE;
    // Phase the slide gains per second; grows with every placed floor.
    float tileSpeed;
    // The sliding floor's fixed coordinate on the axis it does not slide along.
    float secondaryPosition = 0.0f;
    // Where the stack object is heading so the top stays at the same height.
    glm::vec3 desiredPosition{0.0f};
    // Local position of the top floor, which the next drop is measured against.
    glm::vec3 lastTilePosition{0.0f};
    // The floor slides along X now (else along Z); flips after every drop.
    bool isMoveOnX = true;
    // Set when the run has ended; the engine then ignores taps.
    bool isDead = false;
    // The floor sliding now.
    ObjectRef<GameObject> movingTile;
    // The floor it will land on.
    ObjectRef<GameObject> topTile;
    // The floor under the top one, whose uncovered roof grows a park.
    ObjectRef<GameObject> secondTile;
    // The floor's park generator that answered last (set by the generator itself).
    ObjectRef<ParkGenerator> parkGenerator;
    // Cloned for the burst of a perfect drop; may be empty.
    ObjectRef<GameObject> ExplosionEffect;
    // Second chances left in this run (Classic and Flip offer one; Pro and Timer none).
    int SecondChanceCount = 1;

    // A new sliding floor was prepared (Classic, Timer, Flip): the park generator on
    // secondTile grows a park on the strip of its roof that topTile left uncovered.
    static inline Event<StackEngine&> OnParkStripLaid;
    // `floor` comes round the ring as the new sliding floor: its park generator clears it.
    static inline Event<StackEngine&, GameObject&> OnFloorRecycled;
    // The top floor or the sliding range changed (a new sliding floor, a second chance): the
    // camera frames ViewBoxes() again.
    static inline Event<const StackEngine&> OnViewChanged;
    // A floor came to rest on the tower, whole or cut (the scenery gives it its impact).
    static inline Event<GameObject&> OnFloorLanded;
    // A drop missed the tower (the scenery shakes the view).
    static inline Event<const StackEngine&> OnFloorMissed;

    // The frame step of Classic, Pro and Timer: a tap on the play area drops the floor, then
    // the slide and the descent run, in the frame of the tap too.
    void Update() override;
    // Removes the second-chance handlers.
    void OnDestroy() override;

    // The drop, true when the floor was placed: within the margin a perfect drop, beyond it a
    // cut (Pro: a miss, nothing changed). The Flip engine lands its floor first.
    virtual bool PlaceIt();
    // Each engine's own next floor after a placed one.
    virtual void SpawnTile() = 0;
    // Slides the floor one frame (the Flip engine slides it along its hinge).
    virtual void MoveTile();
    // The sliding floor takes over the top floor's facade settings.
    virtual void UpdateMovingTileTexture();
    // After a second chance: the top floor shows the facade of where it stands at its restored
    // size, and the sliding floor takes it over.
    void ResetMovingTileTexture();
    // Ends the run in this engine's mode: state EndGame, a beaten best stored for the mode,
    // dead, the floor that missed falls, StackFailed.
    void EndGame();
    // Where the run is played, in world space once the tower has settled: the top floor and
    // every place the sliding floor can reach, on both axes. The camera keeps these in view.
    virtual std::vector<Bounds> ViewBoxes() const;

    // Ring entry i (wrapping), or null.
    GameObject* Floor(int index) const;
    // The sliding floor, or null before the ring is filled.
    GameObject* MovingFloor() const { return Floor(stackIndex); }
    // How far the sliding floor is from the floor it would land on, along its slide.
    float CurrentOffset() const { return DropOffset(); }
    // Ring index of the top floor: the one after the sliding floor, wrapping.
    int TopIndex() const { return stackIndex + 1 >= RING_SIZE ? 0 : stackIndex + 1; }

    // The second chance of Classic and Flip: the missed floor hides and a copy of it falls.
    void CreateClone();
    // The size the restored floors take: the missed floor's larger side, z when equal.
    float GetSecondLifeScale() const;

    // The floors a second chance put back are still growing into place.
    bool IsRestoring() const { return restore_.IsActive(); }

protected:
    explicit StackEngine(float startSpeed) : tileSpeed(startSpeed) {}
    StackEngine(const StackEngine&) = default;

    // This engine's mode and the largest miss it places whole.
    virtual GameMode Mode() const = 0;
    virtual float ErrorMargin() const = 0;
    // Classic and Flip: a failed drop may lead to the second-chance offer.
    virtual bool OffersSecondChance() const { return false; }
    // What the frame of a failed tap does: FailDrop, unless the engine says otherwise.
    virtual void OnFailedDrop() { FailDrop(); }
    // Runs right after the burst of a perfect drop, before the combo grows (Timer: time bonus).
    virtual void BeforeCombo() {}
    // Pro keeps its floors' size and facades: no growth, no trimming, no rubble.
    virtual bool ShapesFloors() const { return true; }
    // The start of the 2 s that a missed floor takes to fall (Pro knocks it off, Timer drops it).
    virtual void BeginFailedAnimation() {}
    // A rubble piece was cut from `floor` (Flip names it after the floor).
    virtual void OnRubbleMade(GameObject& /*piece*/, const GameObject& /*floor*/) {}
    // Lines `floor`'s own front and right faces up with the facade grid for the footprint
    // (width, depth) it stands on; Flip also writes the shared left and back faces.
    virtual void AlignFacade(GameObject& floor, glm::vec2 footprint);

    // The failed drop: the failure sound; with a second chance left its falling copy and,
    // after 2 s, the offer; without, the end (Pro and Timer: the fall, then the end).
    void FailDrop();
    // The 2 s after a failed drop, then the offer (a chance left) or the end of the run.
    Routine WaitForFailedAnimation();
    // The perfect drop of floor `t` at score `s`: burst, combo, growth from the 4th, the snap
    // onto the floor below, the perfect sound.
    void PerfectDrop(Transform& t, int s);
    // The cut of floor `t`, `d` off the floor below: false when nothing is left. Otherwise the
    // floor shrinks, the overhang falls as rubble on the side where the floor passed the floor
    // below, the floor moves to the middle of the overlap and its facade lines up.
    bool CutDrop(Transform& t, float d, int s);
    // After a perfect drop or a cut: the fixed coordinate of the next slide, and the axis flips.
    void EndPlacement(const Transform& t);
    // A tap ends a running restore of the second chance at once, so the cut stands.
    void FinishRestore();
    // Classic and Flip: `granted` on OnSecondChanceGranted and EndGame on OnSecondChanceGiveUp.
    void ListenForSecondChance(std::function<void()> granted);

    // The engine acts only in its own mode while a run is being played.
    bool IsActiveFor(GameMode mode) const;
    // Fills the ring with the stack object's children; the last child slides first.
    void FillRing();
    // Picks the sliding, top and second floors and announces them (AnnounceFloor).
    void SelectTiles(Event<glm::vec3>& onFloorCreated);
    // Raises the engine's floor event with the top floor's position, then OnViewChanged.
    void AnnounceFloor(Event<glm::vec3>& onFloorCreated);
    // Prepares the sliding floor of the engines with facades and parks (Classic, Timer).
    void PrepareTileWithFacades(Event<glm::vec3>& onFloorCreated);
    // The next floor of those engines: the ring moves on and the recycled floor's park goes.
    void AdvanceWithPark(Event<glm::vec3>& onFloorCreated);
    // A press this frame whose ray from the main camera hits the collider tagged "TouchRay".
    static bool TapOnPlayArea();
    // |last − sliding floor| along the slide axis, from the floor's world position.
    float DropOffset() const;
    // Lets the tower close on its target height.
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
    // The new piece at `pos` of size `sca`, or null without a template; `floorSpan` is the
    // sliding floor's extent along the cut axis before the cut, whose strip the piece shows.
    GameObject* CreateRubble(glm::vec3 pos, glm::vec3 sca, glm::vec2 floorSpan);
    // One burst on the roof of the floor that is landing (the sliding floor).
    void SpawnExplosion();
    void GeneratePark();
    void ResetFloorInfo(GameObject& floor);
    // The floor that missed falls under gravity.
    void DropMovingFloor();
    void LoadStackFromScene();

    Transform* stackObject_ = nullptr;
    // The Classic second chance's scaling of the two restored floors.
    Sequence restore_;

private:
    Subscription granted_;
    Subscription giveUp_;
};

}  // namespace hr
