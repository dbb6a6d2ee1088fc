#pragma once

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace hr {

class SpriteRenderer;

// One cloud of the sky: drifts from its resting place to an end point and starts again,
// endlessly. Home-view clouds drift once enabled, play-view clouds once the camera intro
// ends. Each announced cloud style gives it a new look, at a size drawn afresh.
// Needs a SpriteRenderer on its object.
class CloudTrail : public ComponentOf<CloudTrail> {
public:
    enum class Size { Small = 0, Medium = 1, Big = 2 };
    enum class CloudScene { InHome = 0, InGame = 1 };

    float MoveDuration = 5.0f;
    float MoveDelay = 0.0f;
    // Offset in the cloud's own space (its scale counts).
    glm::vec3 EndPosition{0.0f};
    glm::vec3 DefaultPosition{0.0f};
    Size CloudSize = Size::Small;
    glm::vec3 EndWorldPosition{0.0f};
    CloudScene CloudScenePosition = CloudScene::InHome;

    CloudTrail() = default;
    // A copy drifts on its own: it neither shares the original's drift nor its subscriptions.
    CloudTrail(const CloudTrail& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void PlacingCloud();
    void ResetCloud();
    void UpdateCloud(int cloudId);
    void PauseTween();
    void ResumeTween();

    // The running drift, if any (inactive before the first PlacingCloud).
    const Tween& Drift() const { return drift_; }

private:
    Tween drift_;
    Subscription paused_;
    Subscription resumed_;
    Subscription cloudChanged_;
    Subscription introFinished_;
};

}  // namespace hr
