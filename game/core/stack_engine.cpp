/*
 * Runs one tower-stacking mode frame by frame: it slides a floor back and forth, judges the drop
 * on a tap, then either lands the floor and brings in the next one or starts the end of the run. A
 * landed floor passes through PerfectDrop or CutDrop and then EndPlacement, which turns the slide
 * axis; the ring step that follows reuses the stack's own child objects as new floors. The steps
 * share lastTilePosition (where the last floor landed), stackBound (the footprint still left, its
 * y being the depth along z), isMoveOnX and stackIndex, so their order matters. Misses go through
 * FailDrop, which plays out the fall and then asks for a second chance or calls EndGame. Sounds,
 * park strips and view changes are reached through events and helpers that tolerate missing
 * objects.
 */
#include "game/core/stack_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/audio_players.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"

namespace hr {

namespace {
Material* FaceMaterial(const ObjectRef<MeshRenderer>& r) {
    MeshRenderer* m = r.Get();
    return m != nullptr ? &m->GetMaterial() : nullptr;
}
void CopyFace(const ObjectRef<MeshRenderer>& to, const ObjectRef<MeshRenderer>& from) {
    Material* dst = FaceMaterial(to);
    Material* src = FaceMaterial(from);
    if (dst != nullptr && src != nullptr) {
        dst->SetTextureScale(src->TextureScale());
        dst->SetTextureOffset(src->TextureOffset());
    }
}
void SetFace(const ObjectRef<MeshRenderer>& face, const FacadeWindow& w) {
    if (Material* m = FaceMaterial(face)) {
        m->SetTextureScale(w.scale);
        m->SetTextureOffset(w.offset);
    }
}
// Gives a default FacadeWindow when the face has no renderer, so callers need no null check.
FacadeWindow WindowOf(const ObjectRef<MeshRenderer>& face) {
    FacadeWindow w;
    if (Material* m = FaceMaterial(face)) {
        w.scale = m->TextureScale();
        w.offset = m->TextureOffset();
    }
    return w;
}
Building* BuildingOf(const ObjectRef<GameObject>& floor) {
    return floor ? floor->GetComponent<Building>() : nullptr;
}
void PlaySound(void (SFXPlayer::*play)()) {
    if (SFXPlayer* sfx = SFXPlayer::Instance()) {
        (sfx->*play)();
    }
}
}  // namespace

// Indices out of range give null, including the -1 that FillRing leaves for a stack without
// children.
GameObject* StackEngine::Floor(int index) const {
    if (index < 0 || index >= static_cast<int>(theStack.size())) {
        return nullptr;
    }
    return theStack[static_cast<std::size_t>(index)].Get();
}

// The tap is judged before MoveTile, so a drop is measured where the floor stood at the end of the
// previous step, not after another slide.
void StackEngine::Update() {
    if (!IsActiveFor(Mode())) {
        return;
    }
    GameController& gc = GameController::Get();
    if (TapOnPlayArea()) {
        FinishRestore();
        if (PlaceIt()) {
            // SpawnTile comes before the score goes up, so code it runs that reads the score still
            // sees the placed floor's number. MoveTile further down reads the raised score and
            // sets the new floor's height from it.
            SpawnTile();
            gc.SetCurrentScore(gc.CurrentScore() + 1);
            gc.AddStack();
            SpeedUp();
        } else {
            OnFailedDrop();
        }
    }
    MoveTile();
    Descend();
}

// The give-up handler captures this while its event belongs to GameController, so the
// subscriptions must not outlive the engine.
void StackEngine::OnDestroy() {
    granted_.Reset();
    giveUp_.Reset();
}

void StackEngine::ListenForSecondChance(std::function<void()> granted) {
    granted_ = GameController::OnSecondChanceGranted.Subscribe(std::move(granted));
    giveUp_ = GameController::OnSecondChanceGiveUp.Subscribe([this] { EndGame(); });
}

void StackEngine::FinishRestore() {
    if (restore_.IsActive()) {
        restore_.Kill(true);
    }
}

// False means a miss. The offset is compared with ErrorMargin first, inclusive, so a near hit
// never loses any width; the short-circuit keeps CutDrop from running in a mode that does not
// shape floors.
bool StackEngine::PlaceIt() {
    GameObject* floor = MovingFloor();
    if (floor == nullptr) {
        return false;
    }
    Transform& t = floor->transform();
    const int s = GameController::Get().CurrentScore();
    const float d = DropOffset();
    if (d <= ErrorMargin()) {
        PerfectDrop(t, s);
    } else if (!ShapesFloors() || !CutDrop(t, d, s)) {
        return false;  // Pro: nothing has changed; a cut: nothing was left
    }
    EndPlacement(t);
    return true;
}

// Snaps the floor exactly over the last one, so small errors within the margin do not add up over
// a run. The combo is raised before it is tested: the second perfect drop in a row is the first to
// call AddCombo, and the fourth the first to widen, for example from 3.0 to 3.25.
void StackEngine::PerfectDrop(Transform& t, int s) {
    GameController& gc = GameController::Get();
    SpawnExplosion();
    BeforeCombo();
    gc.SetCurrentCombo(gc.CurrentCombo() + 1);
    if (gc.CurrentCombo() >= 2) {
        gc.AddCombo();
    }
    if (ShapesFloors() && gc.CurrentCombo() >= 4) {
        stackBound.x += 0.25f;  // no upper limit: long combos widen past full size
        t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
    }
    t.SetLocalPosition({lastTilePosition.x, FloorY(s), lastTilePosition.z});
    if (ShapesFloors()) {
        AlignFacade(t.gameObject(), {t.LocalScale().x, t.LocalScale().z});
    }
    PlaySound(&SFXPlayer::PlayPerfectSFX);
    // Listeners get the floor with its final place, size and facade, but isMoveOnX still names the
    // axis it slid on, since EndPlacement runs later. The same holds in CutDrop.
    OnFloorLanded.Raise(t.gameObject());
}

// Shortens the floor by its offset d on the slide axis and turns the overhang into rubble. Say the
// last floor is 3.5 wide at x = 0 and this one stops at x = 0.5: d is 0.5, the bound becomes 3.0,
// the rubble is centred at 0.5 + 1.5 = 2.0 and covers 1.75 to 2.25, and the floor ends at x =
// 0.25, covering -1.25 to 1.75.
bool StackEngine::CutDrop(Transform& t, float d, int s) {
    GameController::Get().SetCurrentCombo(0);
    // A reference, so the subtraction changes stackBound itself and the size carries over to the
    // floors that follow.
    float& bound = isMoveOnX ? stackBound.x : stackBound.y;
    bound -= d;
    if (bound <= 0.0f) {
        return false;  // stackBound keeps the shrunk value
    }
    const glm::vec3 p = t.LocalPosition();  // before anything moves
    const glm::vec3 before = t.LocalScale();
    t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
    const glm::vec3 w = t.Position();
    const glm::vec3 size = t.LocalScale();
    // The overhang lies on the side where the floor passed the floor below it.
    glm::vec3 centre = w;
    glm::vec3 rubbleSize;
    glm::vec3 place;
    glm::vec2 span;
    if (isMoveOnX) {
        centre.x += (w.x > lastTilePosition.x ? 0.5f : -0.5f) * size.x;
        rubbleSize = {d, BOUND_SIZE, size.z};
        span = {p.x - 0.5f * before.x, p.x + 0.5f * before.x};
        place = {(lastTilePosition.x + p.x) / 2.0f, FloorY(s), lastTilePosition.z};
    } else {
        centre.z += (w.z > lastTilePosition.z ? 0.5f : -0.5f) * size.z;
        rubbleSize = {size.x, BOUND_SIZE, d};
        span = {p.z - 0.5f * before.z, p.z + 0.5f * before.z};
        place = {lastTilePosition.x, FloorY(s), (lastTilePosition.z + p.z) / 2.0f};
    }
    // Must run before AlignFacade below, because CreateRubble reads the facade window of the floor
    // as it was before the cut. Without a rubble template the drop still counts; there is just no
    // falling piece.
    if (GameObject* piece = CreateRubble(centre, rubbleSize, span)) {
        OnRubbleMade(*piece, t.gameObject());
    }
    // The middle between the two floors' centres is the centre of their overlap, as both were
    // equally wide before the cut.
    t.SetLocalPosition(place);
    AlignFacade(t.gameObject(), {size.x, size.z});
    PlaySound(&SFXPlayer::PlayNormalSFX);
    OnFloorLanded.Raise(t.gameObject());
    return true;
}

// The next floor slides on the other axis, so the coordinate just settled becomes its fixed one:
// after landing at x = 0.25 it slides along z at x = 0.25. It has to be read before the axis
// flips.
void StackEngine::EndPlacement(const Transform& t) {
    secondaryPosition = isMoveOnX ? t.LocalPosition().x : t.LocalPosition().z;
    isMoveOnX = !isMoveOnX;
}

// With second chances offered but none left, the run ends at once. Otherwise the state leaves
// InGame, which makes IsActiveFor false and stops the sliding and tapping while the fall plays.
void StackEngine::FailDrop() {
    PlaySound(&SFXPlayer::PlayFailedSFX);
    OnFloorMissed.Raise(*this);
    if (OffersSecondChance()) {
        if (SecondChanceCount < 1) {
            EndGame();
            return;
        }
        CreateClone();
    }
    GameController::Get().CurrentState = GameState::EndingGame;
    StartRoutine(WaitForFailedAnimation());
}

// After a second chance request this routine is done; the run then ends only if the give-up event
// calls EndGame.
Routine StackEngine::WaitForFailedAnimation() {
    BeginFailedAnimation();
    co_await WaitSeconds(FAILED_ANIMATION_SECONDS);
    if (OffersSecondChance()) {
        GameController::Get().SecondChanceRequest();
    } else {
        EndGame();
    }
}

void StackEngine::EndGame() {
    GameController& gc = GameController::Get();
    // The give-up event is shared, so an engine whose mode is not the current one must ignore it.
    if (gc.CurrentGameMode != Mode()) {
        return;
    }
    gc.CurrentState = GameState::EndGame;
    // The best score is stored before StackFailed, so what that call sets off already sees the new
    // record.
    if (gc.CurrentBestScore() < gc.CurrentScore()) {
        gc.SetCurrentBestScore(gc.CurrentScore());
    }
    isDead = true;
    DropMovingFloor();
    gc.StackFailed();
}

// Uses desiredPosition instead of the stack's current position, so the boxes do not shift while
// the tower is still sinking. The sliding floor's centre runs from -BOUND_SIZE to BOUND_SIZE, and
// half its width sticks out at each end, hence 2 * BOUND_SIZE plus the width; both axes are
// covered.
std::vector<Bounds> StackEngine::ViewBoxes() const {
    // The top floor's base once the tower has settled, and the floor sliding one floor up.
    const float topY = desiredPosition.y + lastTilePosition.y;
    const glm::vec2 b = stackBound;
    const float slideY = topY + FLOOR_HEIGHT * 1.5f;
    return {
        Bounds{{lastTilePosition.x, topY + FLOOR_HEIGHT * 0.5f, lastTilePosition.z},
               {b.x, FLOOR_HEIGHT, b.y}},
        Bounds{{0.0f, slideY, lastTilePosition.z}, {2.0f * BOUND_SIZE + b.x, FLOOR_HEIGHT, b.y}},
        Bounds{{lastTilePosition.x, slideY, 0.0f}, {b.x, FLOOR_HEIGHT, 2.0f * BOUND_SIZE + b.y}},
    };
}

// SelectTiles has to come first: the texture copy and the park step work on the floors it picks.
void StackEngine::PrepareTileWithFacades(Event<glm::vec3>& onFloorCreated) {
    SelectTiles(onFloorCreated);
    UpdateMovingTileTexture();
    GeneratePark();
}

void StackEngine::AdvanceWithPark(Event<glm::vec3>& onFloorCreated) {
    AdvanceRing();
    if (GameObject* f = MovingFloor()) {
        ResetFloorInfo(*f);
    }
    PrepareTileWithFacades(onFloorCreated);
}

bool StackEngine::IsActiveFor(GameMode mode) const {
    const GameController& gc = GameController::Get();
    return !isDead && gc.CurrentState == GameState::InGame && gc.CurrentGameMode == mode;
}

void StackEngine::LoadStackFromScene() {
    stackObject_ = &transform();
}

// The last child becomes the first moving floor, and AdvanceRing counts down from there.
void StackEngine::FillRing() {
    LoadStackFromScene();
    const int count = stackObject_->ChildCount();
    theStack.clear();
    for (int i = 0; i < count; ++i) {
        theStack.emplace_back(&stackObject_->GetChild(i).gameObject());
    }
    stackIndex = count - 1;
}

// Since stackIndex counts down, the floor placed last sits one index higher and the one below it
// two higher. In a ring of 8, moving floor 7 has top 0 and second 1. The wrap is at RING_SIZE here
// but at theStack.size() in AdvanceRing, so the two must agree.
void StackEngine::SelectTiles(Event<glm::vec3>& onFloorCreated) {
    movingTile = Floor(stackIndex);
    int i = stackIndex + 1;
    if (i >= RING_SIZE) {
        i = 0;
    }
    int j = i + 1;
    if (j >= RING_SIZE) {
        j = 0;
    }
    topTile = Floor(i);
    secondTile = Floor(j);
    AnnounceFloor(onFloorCreated);
}

void StackEngine::AnnounceFloor(Event<glm::vec3>& onFloorCreated) {
    if (onFloorCreated.HasSubscribers() && topTile) {
        onFloorCreated.Raise(topTile->transform().LocalPosition());
    }
    OnViewChanged.Raise(*this);
}

// A press counts only when the ray from the main camera hits something tagged TouchRay; without a
// camera no press counts.
bool StackEngine::TapOnPlayArea() {
    if (!Input::PointerPressedThisFrame()) {
        return false;
    }
    Camera* cam = Camera::Main();
    if (cam == nullptr) {
        return false;
    }
    const std::optional<RaycastHit> hit =
        Physics::Raycast(cam->ScreenPointToRay(Input::PointerPosition()), RAY_LENGTH);
    return hit && hit->tag == "TouchRay";
}

// Compares a world position with lastTilePosition, which is local to the stack, so the stack must
// keep no x or z offset; AdvanceRing's target holds both at 0. The 0 for a missing floor would
// read as a perfect drop, which is why PlaceIt checks for the floor first.
float StackEngine::DropOffset() const {
    const GameObject* t = MovingFloor();
    if (t == nullptr) {
        return 0.0f;
    }
    const glm::vec3 w = t->transform().Position();
    return isMoveOnX ? std::abs(lastTilePosition.x - w.x) : std::abs(lastTilePosition.z - w.z);
}

void StackEngine::MoveTile() {
    GameObject* t = MovingFloor();
    if (t == nullptr) {
        return;
    }
    tileTransition += Time::DeltaTime() * tileSpeed;
    const int s = GameController::Get().CurrentScore();
    const float slide = BOUND_SIZE * std::sin(tileTransition);
    t->transform().SetLocalPosition(isMoveOnX ? glm::vec3(slide, FloorY(s), secondaryPosition)
                                              : glm::vec3(secondaryPosition, FloorY(s), slide));
}

void StackEngine::Descend() {
    if (stackObject_ == nullptr) {
        return;
    }
    // Capped at 1 so that a long frame lands on the target instead of overshooting: a product of
    // 0.25 covers a quarter of the gap, and 1.6 covers exactly all of it.
    const float f = std::min(1.0f, Time::DeltaTime() * STACK_MOVING_SPEED);
    const glm::vec3 p = stackObject_->LocalPosition();
    stackObject_->SetLocalPosition(p + (desiredPosition - p) * f);
}

// Saves where the placed floor landed before stackIndex moves on, because afterwards MovingFloor
// is the recycled one. The target is minus the placed floor's height, which sinks the tower until
// that floor is level with the stack's parent origin.
void StackEngine::AdvanceRing() {
    const int s = GameController::Get().CurrentScore();
    if (GameObject* placed = MovingFloor()) {
        lastTilePosition = placed->transform().LocalPosition();
    }
    stackIndex -= 1;
    if (stackIndex < 0) {
        stackIndex = static_cast<int>(theStack.size()) - 1;
    }
    desiredPosition = glm::vec3(0.0f, -FloorY(s), 0.0f);
    if (GameObject* f = MovingFloor()) {
        f->transform().SetLocalPosition(isMoveOnX ? glm::vec3(BOUND_SIZE, FloorY(s), 0.0f)
                                                  : glm::vec3(0.0f, FloorY(s), BOUND_SIZE));
        f->transform().SetLocalScale(glm::vec3(stackBound.x, 1.0f, stackBound.y));
    }
    tileTransition = START_PHASE;
}

// Called after the score is raised, and the bound is inclusive: with a bound of 20, reaching 20
// still adds a step and reaching 21 does not.
void StackEngine::SpeedUp() {
    const GameController& gc = GameController::Get();
    if (gc.CurrentScore() <= gc.TileSpeedLevelBound) {
        tileSpeed += gc.TileSpeedStep;
    }
}

void StackEngine::UpdateMovingTileTexture() {
    Building* moving = BuildingOf(movingTile);
    Building* top = BuildingOf(topTile);
    if (moving == nullptr || top == nullptr) {
        return;
    }
    CopyFace(moving->RightRenderer, top->RightRenderer);
    CopyFace(moving->FrontRenderer, top->FrontRenderer);
}

// The top floor is realigned first, since the moving floor then copies its windows from it.
void StackEngine::ResetMovingTileTexture() {
    if (GameObject* top = Floor(TopIndex())) {
        AlignFacade(*top, stackBound);
    }
    UpdateMovingTileTexture();
}

// Chooses each window from the floor's lower edge and width, so the position must be final before
// this is called. A floor at x = 0.25 and 3.0 wide starts its front window at -1.25.
void StackEngine::AlignFacade(GameObject& floor, glm::vec2 footprint) {
    Building* b = floor.GetComponent<Building>();
    if (b == nullptr) {
        return;
    }
    const glm::vec3 c = floor.transform().LocalPosition();
    SetFace(b->FrontRenderer, FacadeOnGrid(c.x - 0.5f * footprint.x, footprint.x, true));
    SetFace(b->RightRenderer, FacadeOnGrid(c.z - 0.5f * footprint.y, footprint.y, false));
}

// `floorSpan` holds the two ends of the floor along the slide axis before the cut. With a span of
// -1.25 to 2.25 and a piece 0.5 wide at 2.0, the strip starts at 1.75 and is the last seventh of
// the facade. The facade is read from movingTile, which must still be the dropped floor. Returns
// null without a template.
GameObject* StackEngine::CreateRubble(glm::vec3 pos, glm::vec3 sca, glm::vec2 floorSpan) {
    const GameObject* tmpl = RubbleTemplate.Get();
    if (tmpl == nullptr) {
        Log::Warning("no rubble template in the scene");
        return nullptr;
    }
    GameObject& piece = Instantiate(*tmpl, glm::vec3(1000.0f), glm::quat(1, 0, 0, 0));
    piece.transform().SetLocalEulerAngles({0, 0, 0});
    piece.transform().SetLocalPosition(pos);
    piece.transform().SetLocalScale(sca);
    RubleCutter* cutter = piece.GetComponent<RubleCutter>();
    Building* floor = BuildingOf(movingTile);
    if (cutter != nullptr && floor != nullptr) {
        // The faces across the cut keep the floor's; the faces along it show the strip of the
        // floor's facade that was cut off.
        if (isMoveOnX) {
            CopyFace(cutter->RightRenderer, floor->RightRenderer);
            CopyFace(cutter->LeftRenderer, floor->RightRenderer);
            const FacadeWindow strip = FacadeStrip(WindowOf(floor->FrontRenderer), floorSpan.x,
                                                   floorSpan.y, pos.x - 0.5f * sca.x, sca.x, true);
            SetFace(cutter->FrontRenderer, strip);
            SetFace(cutter->BackRenderer, strip);
        } else {
            CopyFace(cutter->FrontRenderer, floor->FrontRenderer);
            CopyFace(cutter->BackRenderer, floor->FrontRenderer);
            const FacadeWindow strip = FacadeStrip(WindowOf(floor->RightRenderer), floorSpan.x,
                                                   floorSpan.y, pos.z - 0.5f * sca.z, sca.z, false);
            SetFace(cutter->RightRenderer, strip);
            SetFace(cutter->LeftRenderer, strip);
        }
    }
    // The collider spans heights 0 to 0.23 of the piece (0.805 at the 3.5 height scale).
    BoxCollider& box = piece.AddComponent<BoxCollider>();
    glm::vec3 size = box.Size();
    glm::vec3 centre = box.Center();
    size.y = 0.23f;
    // Half the height, so the collider's bottom stays at the piece's base.
    centre.y = 0.115f;
    box.SetSize(size);
    box.SetCenter(centre);
    Rigidbody& body = piece.AddComponent<Rigidbody>();
    body.SetVelocity({0.0f, -1.0f, 0.0f});
    return &piece;
}

void StackEngine::SpawnExplosion() {
    const GameObject* tmpl = ExplosionEffect.Get();
    GameObject* landed = MovingFloor();
    if (tmpl == nullptr || landed == nullptr) {
        return;
    }
    GameObject& burst = Instantiate(*tmpl, glm::vec3(1000.0f), glm::quat(1, 0, 0, 0));
    // On the landed floor's roof, riding down with it and sized in its units, so the ring
    // follows the floor's footprint.
    Transform& b = burst.transform();
    b.SetParent(&landed->transform(), false);
    b.SetLocalEulerAngles({-90, 0, 0});
    b.SetLocalPosition({0.0f, FLOOR_HEIGHT + BURST_LIFT, 0.0f});
}

void StackEngine::GeneratePark() {
    if (!secondTile || !topTile) {
        return;
    }
    // Cleared before the event, so a value set by a listener stays; ResetFloorInfo keeps the same
    // order.
    parkGenerator = nullptr;
    OnParkStripLaid.Raise(*this);
}

void StackEngine::ResetFloorInfo(GameObject& floor) {
    parkGenerator = nullptr;
    OnFloorRecycled.Raise(*this, floor);
}

// A copy does the falling, so the ring's own floor gets no rigid body and is only hidden, still in
// its slot.
void StackEngine::CreateClone() {
    GameObject* missed = MovingFloor();
    if (missed == nullptr) {
        return;
    }
    GameObject& copy = Instantiate(*missed, missed->transform().Position(), glm::quat(1, 0, 0, 0));
    // The copy is a root object: give it the floor's size in the world.
    copy.transform().SetLocalScale(missed->transform().LossyScale());
    missed->SetActive(false);
    copy.AddComponent<Rigidbody>();
}

// The longer side of the moving floor, or BOUND_SIZE when there is none.
float StackEngine::GetSecondLifeScale() const {
    const GameObject* f = MovingFloor();
    if (f == nullptr) {
        return BOUND_SIZE;
    }
    const glm::vec3 s = f->transform().LocalScale();
    return s.x > s.z ? s.x : s.z;
}

void StackEngine::DropMovingFloor() {
    // The check keeps a repeated EndGame from adding a second body.
    if (GameObject* f = MovingFloor(); f != nullptr && f->GetComponent<Rigidbody>() == nullptr) {
        f->AddComponent<Rigidbody>();
    }
}

}  // namespace hr
