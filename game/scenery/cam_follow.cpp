#include "game/scenery/cam_follow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "game/core/stack_original.h"

namespace hr {

void CamFollow::Awake() {
    // Only the Classic engine's floors are followed.
    floorCreated_ = StackOriginal::onFloorCreated.Subscribe(
        [this](glm::vec3 floorPosition) { UpdateCameraPosition(floorPosition); });
    viewChanged_ =
        StackEngine::OnViewChanged.Subscribe([this](const StackEngine& e) { FrameView(e); });
}

void CamFollow::OnDestroy() {
    // The events are static and can outlive this component, while the handlers capture this.
    floorCreated_.Reset();
    viewChanged_.Reset();
}

void CamFollow::LateUpdate() {
    placeNow_ = false;
    Camera* cam = gameObject().GetComponent<Camera>();
    if (cam == nullptr) {
        return;
    }
    if (!view_.empty() && cam->Aspect() != framedAspect_) {
        frame_ = Framing();
        MoveToTarget();
    }
    // A pulled-back camera sees the tower and the sky behind it that much further away.
    if (authoredFarClip_ < 0.0f) {
        authoredFarClip_ = cam->FarClip();
    }
    const float pulledBack = glm::length(transform().Position() - defaultPositionCam);
    cam->SetFarClip(authoredFarClip_ + 2.0f * pulledBack);
}

void CamFollow::PlayIntro() {
    Sequence seq = Tweens::MakeSequence(gameObject());
    seq.Insert(INTRO_START,
               Tweens::Move(transform(), defaultPositionCam, IntroDuration).SetEase(IntroEase));
    if (GameObject* sky = skyTransform.Get()) {
        seq.Insert(
            INTRO_START,
            Tweens::Move(sky->transform(), defaultPositionSky, IntroDuration).SetEase(IntroEase));
    }
    seq.OnComplete([this] { FinishCinematic(); });
}

void CamFollow::SkipIntro() {
    transform().SetPosition(defaultPositionCam);
    if (GameObject* sky = skyTransform.Get()) {
        sky->transform().SetPosition(defaultPositionSky);
    }
    // The run about to start frames itself in this frame: it is placed, not flown to.
    placeNow_ = true;
}

void CamFollow::UpdateCameraPosition(glm::vec3 floorPosition) {
    follows_ = true;
    followX_ = floorPosition.x;
    frame_ = Framing();
    MoveToTarget();
}

void CamFollow::FrameView(const StackEngine& engine) {
    view_ = engine.ViewBoxes();
    follows_ = dynamic_cast<const StackOriginal*>(&engine) != nullptr;
    // An x left over from a Classic run would otherwise shift the base that Framing measures from.
    if (!follows_) {
        followX_ = 0.0f;
    }
    frame_ = Framing();
    MoveToTarget();
}

glm::vec3 CamFollow::TargetPosition() const {
    return defaultPositionCam + glm::vec3(followX_, 0.0f, 0.0f) + frame_;
}

glm::vec3 CamFollow::Framing() {
    const Camera* cam = gameObject().GetComponent<Camera>();
    if (cam == nullptr || view_.empty()) {
        return glm::vec3(0.0f);
    }
    framedAspect_ = cam->Aspect();
    const glm::quat q = transform().Rotation();
    const glm::quat toView = glm::inverse(q);
    const float tanV = std::tan(glm::radians(cam->FieldOfView() * 0.5f));
    const float kx = SIDE_MARGIN * tanV * framedAspect_;
    const float kt = TOP_MARGIN * tanV;
    const float kb = BOTTOM_MARGIN * tanV;
    // Measured from the default place, not the current position, so a running tween does not
    // change the result.
    const glm::vec3 base = defaultPositionCam + glm::vec3(followX_, 0.0f, 0.0f);

    // Every corner in the camera's own axes, seen from the default place: x right, y up,
    // z along the view.
    constexpr float BIG = std::numeric_limits<float>::max();
    float pullBack = 0.0f;  // the least pull-back with the camera kept where it aims
    float hiX = -BIG, loX = BIG, hiY = -BIG, loY = BIG;
    for (const Bounds& box : view_) {
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{(i & 1) != 0 ? box.Max().x : box.Min().x,
                                   (i & 2) != 0 ? box.Max().y : box.Min().y,
                                   (i & 4) != 0 ? box.Max().z : box.Min().z};
            const glm::vec3 c = toView * (corner - base);
            // After a pull-back d the corner lies at depth c.z + d, where the allowed half-width
            // is kx * (c.z + d). With kx 0.5, x 4 and z 5 it needs 4 / 0.5 - 5 = 3: at depth 8 the
            // half-width is 4.
            const float need = std::max({std::abs(c.x) / kx, c.y / kt, -c.y / kb}) - c.z;
            pullBack = std::max(pullBack, need);
            // The same limits when the camera also slides by cx: it must be at least hiX - kx * d
            // and at most loX + kx * d. The y pair works alike with kt above and kb below.
            hiX = std::max(hiX, c.x - kx * c.z);
            loX = std::min(loX, c.x + kx * c.z);
            hiY = std::max(hiY, c.y - kt * c.z);
            loY = std::min(loY, c.y + kb * c.z);
        }
    }
    if (pullBack <= 0.0f) {
        return glm::vec3(0.0f);  // it all fits from the default place
    }
    if (follows_) {
        return q * glm::vec3(0.0f, 0.0f, -pullBack);
    }
    // Not following: the camera may also slide across its view, so pulling back less.
    const float d = std::max({0.0f, (hiX - loX) / (2.0f * kx), (hiY - loY) / (kt + kb)});
    // The bounds of cx meet at d = (hiX - loX) / (2 * kx), which is why d is at least that. Zero
    // is kept if it lies between them, otherwise the nearer bound, so the slide is the shortest
    // that fits.
    const float cx = std::clamp(0.0f, hiX - kx * d, loX + kx * d);
    const float cy = std::clamp(0.0f, hiY - kt * d, loY + kb * d);
    return q * glm::vec3(cx, cy, -d);
}

void CamFollow::MoveToTarget() {
    const glm::vec3 cam = TargetPosition();
    // The sky slides across with the framing but keeps its depth behind the tower: the camera
    // pulling back must not carry it through the tower. The far clip reaches it (LateUpdate).
    const glm::vec3 forward = transform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 sky = defaultPositionSky + frame_ - forward * glm::dot(frame_, forward);
    GameObject* skyObj = skyTransform.Get();
    if (placeNow_) {
        move_.Kill();
        skyMove_.Kill();
        transform().SetPosition(cam);
        if (skyObj != nullptr) {
            skyObj->transform().SetPosition(sky);
        }
        return;
    }
    if (!(move_.IsActive() && cam == cameraGoal_)) {
        move_.Kill();
        move_ = Tweens::Move(transform(), cam, FOLLOW_SECONDS).SetEase(Ease::OutFlash);
        cameraGoal_ = cam;
    }
    // The follow leaves the sky where it is.
    const bool skyThere = skyMove_.IsActive()
                              ? sky == skyGoal_
                              : skyObj == nullptr || sky == skyObj->transform().Position();
    if (skyObj != nullptr && !skyThere) {
        skyMove_.Kill();
        skyMove_ = Tweens::Move(skyObj->transform(), sky, FOLLOW_SECONDS).SetEase(Ease::OutFlash);
        skyGoal_ = sky;
    }
}

void CamFollow::FinishCinematic() {
    OnIntroFinish.Raise();
}

}  // namespace hr
