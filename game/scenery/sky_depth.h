#pragma once

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace hr {

class BuildingSkinner;

// The sky deepens as the tower climbs: the three sky pictures take on the applied skin's deep
// tint (SkinSkyDeep) a little more with every floor of the run, fully at DEPTH_FLOORS. A new
// run starts under the skin's own sky again.
class SkyDepth : public ComponentOf<SkyDepth> {
public:
    // Floors of a run after which the sky shows its full deep tint.
    static constexpr int DEPTH_FLOORS = 400;

    // The skinner whose applied skin and sky pictures are used.
    ObjectRef<BuildingSkinner> Skinner;

    // Listens to placed floors and to skin changes.
    void Awake() override;
    // The scene starts at the score it has (0 but for a run under way).
    void Start() override;
    // Stops listening.
    void OnDestroy() override;

    // Tints the sky pictures for the current score and the applied skin.
    void Refresh();
    // The tint of a sky `floors` floors up, deepening toward `deep`.
    static glm::vec4 TintAt(glm::vec4 deep, int floors);

private:
    Subscription stackAdded_;
    Subscription skinChanged_;
};

}  // namespace hr
