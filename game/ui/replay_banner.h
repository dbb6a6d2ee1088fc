#pragma once

#include "engine/core/game_object.h"

namespace hr {

class Label;

// The "REPLAY" banner over the game while a recorded run plays, with what the player can do:
// skip to the end or leave, and once it has ended, leave.
class ReplayBanner : public ComponentOf<ReplayBanner> {
public:
    ObjectRef<GameObject> Banner;        // shown while a replay plays
    ObjectRef<Label> Hint;               // the line under it
    ObjectRef<GameObject> ReplayButton;  // the result screen's REPLAY, hidden meanwhile

    // Follows the replay session: the banner while a replay plays, the hint for where it is.
    void LateUpdate() override;
};

}  // namespace hr
