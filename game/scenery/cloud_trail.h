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
    // Which picture of a style the cloud wears.
    enum class Size { Small = 0, Medium = 1, Big = 2 };
    // Which view the cloud belongs to, and so when it starts drifting.
    enum class CloudScene { InHome = 0, InGame = 1 };

    // Seconds one drift takes.
    float MoveDuration = 5.0f;
    // Seconds before the first drift starts.
    float MoveDelay = 0.0f;
    // Offset in the cloud's own space (its scale counts).
    glm::vec3 EndPosition{0.0f};
    // The resting place, read from the transform when enabled.
    glm::vec3 DefaultPosition{0.0f};
    // The size drawn for the current style.
    Size CloudSize = Size::Small;
    // Where the drift ends, in world space (worked out when it starts).
    glm::vec3 EndWorldPosition{0.0f};
    // InHome drifts once enabled; InGame once the intro ends.
    CloudScene CloudScenePosition = CloudScene::InHome;

    CloudTrail() = default;
    // A copy drifts on its own: it neither shares the original's drift nor its subscriptions.
    CloudTrail(const CloudTrail& other);

    // Listens for pause, resume, cloud style changes and the end of the intro.
    void Awake() override;
    // Takes its resting place from the transform; a home-view cloud starts drifting.
    void OnEnable() override;
    // Stops the drift and goes back to the resting place.
    void OnDisable() override;
    // Stops listening.
    void OnDestroy() override;

    // Starts the endless drift from the resting place, replacing one under way.
    void PlacingCloud();
    // Starts the drift of a play-view cloud (the intro has ended).
    void ResetCloud();
    // Wears style `cloudId`, at a size drawn afresh; unknown ids are logged.
    void UpdateCloud(int cloudId);
    // Holds the drift while the game is paused.
    void PauseTween();
    // Resumes the drift.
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
