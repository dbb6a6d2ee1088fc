#pragma once

#include "engine/core/game_object.h"

namespace hr {

// The building's lower storeys under the ring of floors. A placed floor lifts the ring's
// lowest floor to the top at once while the tower only sinks into place over the next
// moments, so storeys that stood still would show a band of sky under the ring for that
// time. These stand right under the ring's lowest floor instead, every frame.
class TowerFoot : public ComponentOf<TowerFoot> {
public:
    // The stack object, whose children are the floors.
    ObjectRef<GameObject> Stack;
    // How far below the storeys' top their object's origin lies.
    float Height = 0.0f;

    // Puts the storeys' top at the lowest floor's bottom, after the tower moved this frame.
    void LateUpdate() override;
};

}  // namespace hr
