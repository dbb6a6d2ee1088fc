#include "game/scenery/stack_flip.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"

namespace hr {
namespace {

// Front and right faces are trimmed on the floor's own copy; left and back on the material
// the face shares with other floors.
Material* OwnFace(const ObjectRef<MeshRenderer>& face) {
    MeshRenderer* r = face.Get();
    return r != nullptr ? &r->GetMaterial() : nullptr;
}
Material* SharedFace(const ObjectRef<MeshRenderer>& face) {
    MeshRenderer* r = face.Get();
    return r != nullptr ? r->SharedMaterial().get() : nullptr;
}
void CopyTexture(Material* to, const Material* from) {
    if (to != nullptr && from != nullptr) {
        to->SetTextureScale(from->TextureScale());
        to->SetTextureOffset(from->TextureOffset());
    }
}
void SetTrigger(GameObject* floor, bool trigger) {
    if (BoxCollider* box = floor != nullptr ? floor->GetComponent<BoxCollider>() : nullptr) {
        box->SetIsTrigger(trigger);
    }
}

}  // namespace

void StackFlip::Awake() {
    ListenForSecondChance([this] { RestoreBlock(); });
}

Transform* StackFlip::HingeFor(bool moveOnX) const {
    GameObject* h = moveOnX ? flipHingeX.Get() : flipHingeZ.Get();
    return h != nullptr ? &h->transform() : nullptr;
}

void StackFlip::StartGame() {
    FillRing();
    UpdateTileInfo();
}

void StackFlip::UpdateTileInfo() {
    movingTile = Floor(stackIndex);
    const int top = TopIndex();
    topTile = Floor(top);
    secondTile = Floor(top + 1 >= RING_SIZE ? 0 : top + 1);

    for (Transform* h : {HingeFor(true), HingeFor(false)}) {
        if (h != nullptr) {
            h->SetLocalEulerAngles({0, 0, 0});
        }
    }
    // The first floor hangs one floor above the top floor at 0; later the tower has settled
    // so that the top floor stands at −0.8 and the hinge line at 0.
    const float h = GameController::Get().CurrentScore() >= 1 ? 0.0f : FLOOR_HEIGHT;
    GameObject* moving = movingTile.Get();
    Transform* hinge = HingeFor(isMoveOnX);
    if (moving != nullptr && topTile && hinge != nullptr) {
        Transform& m = moving->transform();
        const glm::vec3 t = topTile->transform().LocalPosition();
        m.SetParent(hinge, true);
        if (isMoveOnX) {
            m.SetLocalEulerAngles({180, 0, 0});
            hinge->SetLocalPosition({0.0f, h, t.z - 0.5f * m.LocalScale().z});
        } else {
            m.SetLocalEulerAngles({0, 0, 180});
            hinge->SetLocalPosition({t.x - 0.5f * m.LocalScale().x, h, 0.0f});
        }
    }
    // Hung at once, so a tap in the very next frame swings it from its edge and not from
    // where the recycled floor was.
    PutOnHinge();
    AnnounceFloor(onFloorCreated);
    UpdateMovingTileTexture();
    GeneratePark();
}

void StackFlip::Update() {
    if (!IsActiveFor(GameMode::Flip)) {
        return;
    }
    if (CanTap && TapOnPlayArea()) {
        CanTap = false;
        FlipBlock();
        SpeedUp();  // the score does not count this floor yet
    }
    if (!CanTap) {
        return;
    }
    MoveTile();
    Descend();
}

void StackFlip::MoveTile() {
    GameObject* t = MovingFloor();
    if (t == nullptr) {
        return;
    }
    tileTransition += Time::DeltaTime() * tileSpeed;
    PutOnHinge();
}

void StackFlip::PutOnHinge() {
    GameObject* t = MovingFloor();
    if (t == nullptr) {
        return;
    }
    const glm::vec3 m = t->transform().LocalScale();
    const float slide = BOUND_SIZE * std::sin(tileTransition);
    t->transform().SetLocalPosition(isMoveOnX ? glm::vec3(slide, 0.0f, -0.5f * m.z)
                                              : glm::vec3(-0.5f * m.x, 0.0f, slide));
}

void StackFlip::FlipBlock() {
    Transform* hinge = HingeFor(isMoveOnX);
    if (hinge == nullptr) {
        PlaceIt();
        return;
    }
    const glm::vec3 to = isMoveOnX ? glm::vec3(180, 0, 0) : glm::vec3(0, 0, -180);
    Tweens::LocalRotate(*hinge, to, FLIP_SECONDS)
        .SetEase(Ease::OutSine)
        .SetOwner(*this)
        .OnComplete([this] { PlaceIt(); });
}

bool StackFlip::PlaceIt() {
    GameController& gc = GameController::Get();
    GameObject* floor = MovingFloor();
    if (floor == nullptr || stackObject_ == nullptr) {
        return false;
    }
    Transform& t = floor->transform();
    t.SetParent(stackObject_, true);
    // Two half-turns leave it upright; drop the rounding left by the swing.
    t.SetLocalEulerAngles({0, 0, 0});
    const int s = gc.CurrentScore();
    const float d = DropOffset();
    if (d <= ERROR_MARGIN) {
        PerfectDrop(t, s);
    } else if (!CutDrop(t, d, s)) {
        // Nothing of 5.8 happens: no score, no change of axis, no next floor, taps stay closed.
        FailDrop();
        return false;
    }
    EndPlacement(t);
    gc.SetCurrentScore(s + 1);
    gc.AddStack();
    StartRoutine(SpawnNewTile());
    return true;
}

void StackFlip::OnRubbleMade(GameObject& piece, const GameObject& floor) {
    piece.SetName(floor.Name() + "(Ruble)");
}

void StackFlip::AlignFacade(GameObject& floor, glm::vec2 footprint) {
    StackEngine::AlignFacade(floor, footprint);
    // The shared faces read the grid the same way as their own counterparts (back with front,
    // left with right), so they take the same settings; only the hanging floor shows them.
    if (Building* b = floor.GetComponent<Building>()) {
        CopyTexture(SharedFace(b->BackRenderer), OwnFace(b->FrontRenderer));
        CopyTexture(SharedFace(b->LeftRenderer), OwnFace(b->RightRenderer));
    }
}

Routine StackFlip::SpawnNewTile() {
    co_await WaitSeconds(SPAWN_DELAY_SECONDS);
    SpawnTile();
}

void StackFlip::SpawnTile() {
    SetTrigger(MovingFloor(), false);
    // Counted after the floor just placed: the top floor settles at −0.8, the hinge line at 0.
    // The first slide step puts the new floor on its hinge.
    AdvanceRing();
    if (GameObject* next = MovingFloor()) {
        SetTrigger(next, true);
        if (Building* b = next->GetComponent<Building>()) {
            if (Transform* inner = b->FloorTransform()) {
                inner->SetLocalEulerAngles({0.0f, isMoveOnX ? 90.0f : -90.0f, 0.0f});
            }
        }
        ResetFloorInfo(*next);
    }
    UpdateTileInfo();
}

void StackFlip::UpdateMovingTileTexture() {
    StackEngine::UpdateMovingTileTexture();
    Building* moving = movingTile ? movingTile->GetComponent<Building>() : nullptr;
    Building* top = topTile ? topTile->GetComponent<Building>() : nullptr;
    if (moving != nullptr && top != nullptr) {
        CopyTexture(SharedFace(moving->LeftRenderer), OwnFace(top->RightRenderer));
        CopyTexture(SharedFace(moving->BackRenderer), OwnFace(top->FrontRenderer));
    }
    CanTap = true;
}

std::vector<Bounds> StackFlip::ViewBoxes() const {
    const float topY = desiredPosition.y + lastTilePosition.y;
    const float hingeY = topY + FLOOR_HEIGHT;
    const glm::vec2 b = stackBound;
    const glm::vec3 t = lastTilePosition;
    const float reachX = 2.0f * BOUND_SIZE + b.x;
    const float reachZ = 2.0f * BOUND_SIZE + b.y;
    // Half-way through the swing the floor stands on the edge, its far side highest.
    const float riseX = std::sqrt(b.y * b.y + FLOOR_HEIGHT * FLOOR_HEIGHT);
    const float riseZ = std::sqrt(b.x * b.x + FLOOR_HEIGHT * FLOOR_HEIGHT);
    const float hingeZ = t.z - 0.5f * b.y;  // the −Z edge
    const float hingeX = t.x - 0.5f * b.x;  // the −X edge
    return {
        Bounds{{t.x, topY + FLOOR_HEIGHT * 0.5f, t.z}, {b.x, FLOOR_HEIGHT, b.y}},
        // Hanging upside down beside the edge, from one end of the slide to the other.
        Bounds{{0.0f, hingeY - FLOOR_HEIGHT * 0.5f, hingeZ - 0.5f * b.y},
               {reachX, FLOOR_HEIGHT, b.y}},
        Bounds{{hingeX - 0.5f * b.x, hingeY - FLOOR_HEIGHT * 0.5f, 0.0f},
               {b.x, FLOOR_HEIGHT, reachZ}},
        Bounds{{0.0f, hingeY + 0.5f * riseX, hingeZ}, {reachX, riseX, 2.0f * FLOOR_HEIGHT}},
        Bounds{{hingeX, hingeY + 0.5f * riseZ, 0.0f}, {2.0f * FLOOR_HEIGHT, riseZ, reachZ}},
    };
}

void StackFlip::RestoreBlock() {
    if (GameController::Get().CurrentGameMode != GameMode::Flip) {
        return;
    }
    GameObject* missed = MovingFloor();
    if (missed != nullptr) {
        missed->SetActive(true);
    }
    const float s = GetSecondLifeScale();
    stackBound = glm::vec2(s, s);
    Sequence seq = Tweens::MakeSequence(gameObject());
    const glm::vec3 size(s, 1.0f, s);
    if (GameObject* top = Floor(TopIndex())) {
        seq.Insert(0.0f,
                   Tweens::Scale(top->transform(), size, RESTORE_SECONDS).SetEase(Ease::OutBack));
    }
    if (missed != nullptr) {
        seq.Insert(
            0.0f, Tweens::Scale(missed->transform(), size, RESTORE_SECONDS).SetEase(Ease::OutBack));
    }
    seq.SetOwner(*this).OnComplete([this] { RepositioningBlock(); });
}

void StackFlip::RepositioningBlock() {
    Transform* hinge = HingeFor(isMoveOnX);
    GameObject* missed = MovingFloor();
    if (hinge == nullptr || missed == nullptr) {
        GetSecondChance();
        return;
    }
    missed->transform().SetParent(hinge, true);
    if (isMoveOnX) {
        Tweens::LocalRotate(*hinge, {0, 0, 0}, SWING_BACK_SECONDS)
            .SetOwner(*this)
            .OnComplete([this] { GetSecondChance(); });
        return;
    }
    Sequence seq = Tweens::MakeSequence(gameObject());
    seq.Insert(0.0f, Tweens::LocalRotate(*hinge, {0, 0, 0}, SWING_BACK_SECONDS));
    if (GameObject* top = Floor(TopIndex())) {
        seq.Insert(SWING_BACK_SECONDS,
                   Tweens::LocalMoveX(top->transform(), GetNewBlockPosition(), SWING_BACK_SECONDS));
    }
    seq.SetOwner(*this).OnComplete([this] { GetSecondChance(); });
}

float StackFlip::GetNewBlockPosition() const {
    const Transform* hinge = HingeFor(false);
    const GameObject* top = Floor(TopIndex());
    if (hinge == nullptr || top == nullptr) {
        return 0.0f;
    }
    return hinge->LocalPosition().x + 0.5f * top->transform().LocalScale().x;
}

void StackFlip::GetSecondChance() {
    SecondChanceCount = 0;
    if (GameObject* top = Floor(TopIndex())) {
        lastTilePosition = top->transform().LocalPosition();
    }
    ResetMovingTileTexture();
    CanTap = true;
    GameController::Get().CurrentState = GameState::InGame;
    OnViewChanged.Raise(*this);
}

}  // namespace hr
