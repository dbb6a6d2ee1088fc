#include "game/scenery/stack_flip.h"

#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/audio_players.h"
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
void SetTexture(Material* m, glm::vec2 scale, glm::vec2 offset) {
    if (m != nullptr) {
        m->SetTextureScale(scale);
        m->SetTextureOffset(offset);
    }
}
void CopyTexture(Material* to, const Material* from) {
    if (to != nullptr && from != nullptr) {
        SetTexture(to, from->TextureScale(), from->TextureOffset());
    }
}
void SetTrigger(GameObject* floor, bool trigger) {
    if (BoxCollider* box = floor != nullptr ? floor->GetComponent<BoxCollider>() : nullptr) {
        box->SetIsTrigger(trigger);
    }
}

}  // namespace

void StackFlip::Awake() {
    granted_ = GameController::OnSecondChanceGranted.Subscribe([this] { RestoreBlock(); });
    giveUp_ = GameController::OnSecondChanceGiveUp.Subscribe([this] { EndGame(); });
}

void StackFlip::OnDestroy() {
    granted_.Reset();
    giveUp_.Reset();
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
    if (onFloorCreated.HasSubscribers() && topTile) {
        onFloorCreated.Raise(topTile->transform().LocalPosition());
    }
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
    const glm::vec3 landed = t.LocalPosition();
    const float d = DropOffset();

    bool placed = true;
    if (d <= ERROR_MARGIN) {
        SpawnExplosion();
        gc.SetCurrentCombo(gc.CurrentCombo() + 1);
        if (gc.CurrentCombo() >= 2) {
            gc.AddCombo();
        }
        if (gc.CurrentCombo() >= 4) {
            stackBound.x += 0.25f;
            t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
        }
        t.SetLocalPosition({lastTilePosition.x, FloorY(s), lastTilePosition.z});
        if (SFXPlayer* sfx = SFXPlayer::Instance()) {
            sfx->PlayPerfectSFX();
        }
    } else {
        gc.SetCurrentCombo(0);
        float& bound = isMoveOnX ? stackBound.x : stackBound.y;
        bound -= d;
        if (bound <= 0.0f) {
            placed = false;
        } else {
            CutAndDropRubble(t, d, isMoveOnX ? landed.x : landed.z, s);
            if (SFXPlayer* sfx = SFXPlayer::Instance()) {
                sfx->PlayNormalSFX();
            }
        }
    }

    if (!placed) {
        if (SFXPlayer* sfx = SFXPlayer::Instance()) {
            sfx->PlayFailedSFX();
        }
        if (SecondChanceCount >= 1) {
            CreateClone();
            gc.CurrentState = GameState::EndingGame;
            StartRoutine(WaitForFailedAnimation());
        } else {
            EndGame();
        }
        return false;
    }
    isMoveOnX = !isMoveOnX;
    gc.SetCurrentScore(s + 1);
    gc.AddStack();
    StartRoutine(SpawnNewTile());
    return true;
}

void StackFlip::CutAndDropRubble(Transform& t, float d, float landed, int score) {
    t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
    const glm::vec3 p = t.Position();
    const glm::vec3 size = t.LocalScale();
    // The overhang lies on the side where the floor passed the floor below it.
    glm::vec3 centre = p;
    glm::vec3 rubbleSize;
    glm::vec3 place;
    if (isMoveOnX) {
        centre.x += (p.x > lastTilePosition.x ? 0.5f : -0.5f) * size.x;
        rubbleSize = {d, BOUND_SIZE, size.z};
        place = {0.5f * (lastTilePosition.x + landed), FloorY(score), lastTilePosition.z};
    } else {
        centre.z += (p.z > lastTilePosition.z ? 0.5f : -0.5f) * size.z;
        rubbleSize = {size.x, BOUND_SIZE, d};
        place = {lastTilePosition.x, FloorY(score), 0.5f * (lastTilePosition.z + landed)};
    }
    if (GameObject* piece = CreateRubble(centre, rubbleSize)) {
        piece->SetName(t.gameObject().Name() + "(Ruble)");
    }
    t.SetLocalPosition(place);

    Building* b = t.gameObject().GetComponent<Building>();
    if (b == nullptr) {
        return;
    }
    const float r = WidthFraction(isMoveOnX ? size.x : size.z);
    const glm::vec3 topPos = topTile ? topTile->transform().LocalPosition() : glm::vec3(0.0f);
    const bool far = isMoveOnX ? t.LocalPosition().x > topPos.x : t.LocalPosition().z < topPos.z;
    const std::array<Material*, 2> faces =
        isMoveOnX ? std::array{OwnFace(b->FrontRenderer), SharedFace(b->BackRenderer)}
                  : std::array{OwnFace(b->RightRenderer), SharedFace(b->LeftRenderer)};
    for (Material* m : faces) {
        if (m == nullptr) {
            continue;
        }
        m->SetTextureScale({r, 1.0f});
        if (far) {
            m->SetTextureOffset({1.0f - r, 0.0f});
        }
    }
}

Routine StackFlip::SpawnNewTile() {
    co_await WaitSeconds(SPAWN_DELAY_SECONDS);
    SpawnTile();
}

void StackFlip::SpawnTile() {
    const int s = GameController::Get().CurrentScore();
    if (GameObject* placed = MovingFloor()) {
        lastTilePosition = placed->transform().LocalPosition();
        SetTrigger(placed, false);
    }
    stackIndex -= 1;
    if (stackIndex < 0) {
        stackIndex = static_cast<int>(theStack.size()) - 1;
    }
    // Counted after the floor just placed: the top floor settles at −0.8, the hinge line at 0.
    desiredPosition = glm::vec3(0.0f, -FloorY(s), 0.0f);
    if (GameObject* next = MovingFloor()) {
        SetTrigger(next, true);
        if (Building* b = next->GetComponent<Building>()) {
            if (Transform* inner = b->FloorTransform()) {
                inner->SetLocalEulerAngles({0.0f, isMoveOnX ? 90.0f : -90.0f, 0.0f});
            }
        }
        next->transform().SetLocalScale({stackBound.x, 1.0f, stackBound.y});
        tileTransition = START_PHASE;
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

void StackFlip::ResetMovingTileTexture() {
    for (GameObject* floor : {MovingFloor(), Floor(TopIndex())}) {
        Building* b = floor != nullptr ? floor->GetComponent<Building>() : nullptr;
        if (b == nullptr) {
            continue;
        }
        SetTexture(OwnFace(b->FrontRenderer), {1, 1}, {0, 0});
        SetTexture(OwnFace(b->RightRenderer), {1, 1}, {0, 0});
        SetTexture(SharedFace(b->LeftRenderer), {1, 1}, {0, 0});
        SetTexture(SharedFace(b->BackRenderer), {1, 1}, {0, 0});
    }
}

Routine StackFlip::WaitForFailedAnimation() {
    co_await WaitSeconds(FAILED_ANIMATION_SECONDS);
    GameController::Get().SecondChanceRequest();
}

void StackFlip::EndGame() {
    GameController& gc = GameController::Get();
    if (gc.CurrentGameMode != GameMode::Flip) {
        return;
    }
    FinishRun();
    DropMovingFloor();
    gc.StackFailed();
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
}

}  // namespace hr
