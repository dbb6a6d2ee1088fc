#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"

namespace hr {

class Camera;
class CloudTrail;

// Keeps the sky backdrop large enough to fill the main camera's view whatever the window's
// shape: a wide window stretches it sideways about its middle (its pictures run from top to
// bottom, so nothing in them is stretched out of shape). Never smaller than it was made.
class SkyFit : public ComponentOf<SkyFit> {
public:
    // The sky's width and height at scale 1, in its own units.
    glm::vec2 BaseSize{1.0f};
    // How much more than the view it covers, for the camera's follow and framing moves.
    float Margin = 1.15f;

    // The sky's local scale (x, y) that covers what `camera` sees of a sky placed and turned
    // as `sky` is.
    static glm::vec2 CoverScale(const Camera& camera, const Transform& sky, glm::vec2 baseSize,
                                float margin);

    // Fits the sky to the camera of now, after this frame's moves.
    void LateUpdate() override;
};

// Spreads one view's clouds over the width the camera sees. Their resting places, drifts and
// drift times were chosen for a portrait window; in a wider one they grow in proportion, so
// the clouds still cross the whole sky at the same speed and start and end out of sight. A
// resize spreads them again, each drifting cloud as far along its new path as it was along
// the old one. Sits on the root of the view's clouds; every CloudTrail among the root's
// children is spread.
class CloudSpread : public ComponentOf<CloudSpread> {
public:
    // The width over distance of the view the clouds were placed for.
    float DesignViewWidth = 1.0f;

    // How much wider than the design `camera` sees: 1 up to the design width.
    static float SpreadFor(const Camera& camera, float designViewWidth);
    // The spread now applied.
    float Spread() const { return spread_; }

    // Notes each cloud's place as made and spreads them for the window of now.
    void Start() override;
    // Spreads them again when the window's shape changed.
    void LateUpdate() override;

private:
    struct Placed {
        ObjectRef<CloudTrail> cloud;
        glm::vec3 rest{0.0f};
        glm::vec3 end{0.0f};
        float seconds = 0.0f;
    };
    void Apply(float spread);

    std::vector<Placed> placed_;
    float spread_ = 1.0f;
};

}  // namespace hr
