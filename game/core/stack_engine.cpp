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

GameObject* StackEngine::Floor(int index) const {
    if (index < 0 || index >= static_cast<int>(theStack.size())) {
        return nullptr;
    }
    return theStack[static_cast<std::size_t>(index)].Get();
}

void StackEngine::RunFrame(GameMode mode, const std::function<void()>& onFailedDrop) {
    if (!IsActiveFor(mode)) {
        return;
    }
    GameController& gc = GameController::Get();
    if (TapOnPlayArea()) {
        if (PlaceIt()) {
            SpawnTile();
            gc.SetCurrentScore(gc.CurrentScore() + 1);
            gc.AddStack();
            SpeedUp();
        } else {
            onFailedDrop();
        }
    }
    MoveTile();
    Descend();
}

void StackEngine::FinishRun() {
    GameController& gc = GameController::Get();
    gc.CurrentState = GameState::EndGame;
    if (gc.CurrentBestScore() < gc.CurrentScore()) {
        gc.SetCurrentBestScore(gc.CurrentScore());
    }
    isDead = true;
}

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

void StackEngine::FillRing() {
    LoadStackFromScene();
    const int count = stackObject_->ChildCount();
    theStack.clear();
    for (int i = 0; i < count; ++i) {
        theStack.emplace_back(&stackObject_->GetChild(i).gameObject());
    }
    stackIndex = count - 1;
}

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
    if (onFloorCreated.HasSubscribers() && topTile) {
        onFloorCreated.Raise(topTile->transform().LocalPosition());
    }
}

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
    const float f = std::min(1.0f, Time::DeltaTime() * STACK_MOVING_SPEED);
    const glm::vec3 p = stackObject_->LocalPosition();
    stackObject_->SetLocalPosition(p + (desiredPosition - p) * f);
}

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

void StackEngine::SpeedUp() {
    const GameController& gc = GameController::Get();
    if (gc.CurrentScore() <= gc.TileSpeedLevelBound) {
        tileSpeed += gc.TileSpeedStep;
    }
}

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
void SetFace(const ObjectRef<MeshRenderer>& face, glm::vec2 scale, glm::vec2 offset) {
    if (Material* m = FaceMaterial(face)) {
        m->SetTextureScale(scale);
        m->SetTextureOffset(offset);
    }
}
Building* BuildingOf(const ObjectRef<GameObject>& floor) {
    return floor ? floor->GetComponent<Building>() : nullptr;
}
}  // namespace

void StackEngine::UpdateMovingTileTexture() {
    Building* moving = BuildingOf(movingTile);
    Building* top = BuildingOf(topTile);
    if (moving == nullptr || top == nullptr) {
        return;
    }
    CopyFace(moving->RightRenderer, top->RightRenderer);
    CopyFace(moving->FrontRenderer, top->FrontRenderer);
}

void StackEngine::ResetMovingTileTexture() {
    for (GameObject* floor : {MovingFloor(), Floor(TopIndex())}) {
        if (Building* b = floor != nullptr ? floor->GetComponent<Building>() : nullptr) {
            SetFace(b->RightRenderer, {1, 1}, {0, 0});
            SetFace(b->FrontRenderer, {1, 1}, {0, 0});
        }
    }
}

GameObject* StackEngine::CreateRubble(glm::vec3 pos, glm::vec3 sca) {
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
        if (isMoveOnX) {
            CopyFace(cutter->RightRenderer, floor->RightRenderer);
            CopyFace(cutter->LeftRenderer, floor->RightRenderer);
            const float r = WidthFraction(piece.transform().LocalScale().x);
            SetFace(cutter->FrontRenderer, {r, 1}, {1 - r, 0});
            SetFace(cutter->BackRenderer, {r, 1}, {1 - r, 0});
        } else {
            CopyFace(cutter->FrontRenderer, floor->FrontRenderer);
            CopyFace(cutter->BackRenderer, floor->FrontRenderer);
            const float r = WidthFraction(piece.transform().LocalScale().z);
            SetFace(cutter->RightRenderer, {r, 1}, {1 - r, 0});
            SetFace(cutter->LeftRenderer, {r, 1}, {1 - r, 0});
        }
    }
    // The collider spans heights 0 to 0.23 of the piece (0.805 at the 3.5 height scale).
    BoxCollider& box = piece.AddComponent<BoxCollider>();
    glm::vec3 size = box.Size();
    glm::vec3 centre = box.Center();
    size.y = 0.23f;
    centre.y = 0.115f;
    box.SetSize(size);
    box.SetCenter(centre);
    Rigidbody& body = piece.AddComponent<Rigidbody>();
    body.SetVelocity({0.0f, -1.0f, 0.0f});
    return &piece;
}

void StackEngine::SpawnExplosion() {
    const GameObject* tmpl = ExplosionEffect.Get();
    if (tmpl == nullptr || !topTile) {
        return;
    }
    GameObject& burst = Instantiate(*tmpl, glm::vec3(1000.0f), glm::quat(1, 0, 0, 0));
    burst.transform().SetLocalEulerAngles({-90, 0, 0});
    burst.transform().SetPosition(topTile->transform().Position());
}

void StackEngine::GeneratePark() {
    if (!secondTile || !topTile) {
        return;
    }
    parkGenerator = nullptr;
    OnParkStripLaid.Raise(*this);
}

void StackEngine::ResetFloorInfo(GameObject& floor) {
    parkGenerator = nullptr;
    OnFloorRecycled.Raise(*this, floor);
}

bool StackEngine::PlaceWithCut(float errorMargin,
                               const std::function<void()>& onPerfectBeforeCombo) {
    GameController& gc = GameController::Get();
    GameObject* tObj = MovingFloor();
    if (tObj == nullptr) {
        return false;
    }
    Transform& t = tObj->transform();
    const int s = gc.CurrentScore();
    const float d = DropOffset();
    Building* building = tObj->GetComponent<Building>();
    const GameObject* top = topTile.Get();

    if (d <= errorMargin) {
        SpawnExplosion();
        if (onPerfectBeforeCombo) {
            onPerfectBeforeCombo();
        }
        gc.SetCurrentCombo(gc.CurrentCombo() + 1);
        if (gc.CurrentCombo() >= 2) {
            gc.AddCombo();
        }
        if (gc.CurrentCombo() >= 4) {
            stackBound.x += 0.25f;  // no upper limit: long combos widen past full size
            t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
        }
        t.SetLocalPosition({lastTilePosition.x, FloorY(s), lastTilePosition.z});
        if (SFXPlayer* sfx = SFXPlayer::Instance()) {
            sfx->PlayPerfectSFX();
        }
    } else {
        gc.SetCurrentCombo(0);
        if (isMoveOnX) {
            stackBound.x -= d;
            if (stackBound.x <= 0.0f) {
                return false;
            }
            const float p = t.LocalPosition().x;
            t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
            const float r = WidthFraction(t.LocalScale().x);
            if (building != nullptr) {
                if (Material* m = FaceMaterial(building->FrontRenderer)) {
                    m->SetTextureScale({r, 1});
                    if (top != nullptr &&
                        t.LocalPosition().x > top->transform().LocalPosition().x) {
                        m->SetTextureOffset({1 - r, 0});
                    }
                }
            }
            const glm::vec3 w = t.Position();
            const float k = w.x > 0.0f ? 1.0f : -1.0f;
            CreateRubble({w.x + k * 0.5f * t.LocalScale().x, w.y, w.z},
                         {d, BOUND_SIZE, t.LocalScale().z});
            t.SetLocalPosition({(lastTilePosition.x + p) / 2.0f, FloorY(s), lastTilePosition.z});
        } else {
            stackBound.y -= d;
            if (stackBound.y <= 0.0f) {
                return false;
            }
            const float p = t.LocalPosition().z;
            t.SetLocalScale({stackBound.x, 1.0f, stackBound.y});
            const float r = WidthFraction(t.LocalScale().z);
            if (building != nullptr) {
                if (Material* m = FaceMaterial(building->RightRenderer)) {
                    m->SetTextureScale({r, 1});
                    if (top != nullptr &&
                        t.LocalPosition().z < top->transform().LocalPosition().z) {
                        m->SetTextureOffset({1 - r, 0});
                    }
                }
            }
            const glm::vec3 w = t.Position();
            const float k = w.z > 0.0f ? 1.0f : -1.0f;
            CreateRubble({w.x, w.y, w.z + k * 0.5f * t.LocalScale().z},
                         {t.LocalScale().x, BOUND_SIZE, d});
            t.SetLocalPosition({lastTilePosition.x, FloorY(s), (lastTilePosition.z + p) / 2.0f});
        }
        if (SFXPlayer* sfx = SFXPlayer::Instance()) {
            sfx->PlayNormalSFX();
        }
    }
    secondaryPosition = isMoveOnX ? t.LocalPosition().x : t.LocalPosition().z;
    isMoveOnX = !isMoveOnX;
    return true;
}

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

float StackEngine::GetSecondLifeScale() const {
    const GameObject* f = MovingFloor();
    if (f == nullptr) {
        return BOUND_SIZE;
    }
    const glm::vec3 s = f->transform().LocalScale();
    return s.x > s.z ? s.x : s.z;
}

void StackEngine::DropMovingFloor() {
    if (GameObject* f = MovingFloor(); f != nullptr && f->GetComponent<Rigidbody>() == nullptr) {
        f->AddComponent<Rigidbody>();
    }
}

}  // namespace hr
