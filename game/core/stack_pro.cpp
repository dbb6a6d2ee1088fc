#include "game/core/stack_pro.h"

#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"

namespace hr {

void StackPro::StartGame() {
    FillRing();
    UpdateTileInfo();
}

// Pro keeps the facades and parks the floors had when the scene was loaded.
void StackPro::UpdateTileInfo() {
    SelectTiles(onFloorCreated);
}

void StackPro::SpawnTile() {
    AdvanceRing();
    UpdateTileInfo();
}

void StackPro::BeginFailedAnimation() {
    GameObject* f = MovingFloor();
    if (f == nullptr) {
        return;
    }
    Rigidbody& body = f->GetComponent<Rigidbody>() != nullptr ? *f->GetComponent<Rigidbody>()
                                                              : f->AddComponent<Rigidbody>();
    const glm::vec3 p = f->transform().LocalPosition();
    glm::vec3 velocity;
    glm::vec3 tilt;
    // Pushed off the side it overhangs (toward -X or -Z from the centre line), tilted over.
    if (isMoveOnX) {
        const bool right = p.x > 0.0f;
        velocity = {right ? KNOCK_SPEED : -KNOCK_SPEED, KNOCK_LIFT, 0.0f};
        tilt = {0.0f, 0.0f, right ? -KNOCK_TILT : KNOCK_TILT};
    } else {
        const bool back = p.z > 0.0f;
        velocity = {0.0f, KNOCK_LIFT, back ? KNOCK_SPEED : -KNOCK_SPEED};
        tilt = {back ? KNOCK_TILT : -KNOCK_TILT, 0.0f, 0.0f};
    }
    body.SetVelocity(velocity);
    Tweens::LocalRotate(f->transform(), tilt, KNOCK_TILT_SECONDS);
}

}  // namespace hr
