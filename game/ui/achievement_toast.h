#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"

namespace hr {

class Label;
class UIController;

// Tells the player of each achievement as it is won: a small card slides down from the top of
// the screen, stays a moment and slides away, one achievement at a time, oldest first. It
// takes no presses, and it waits (hidden, its time standing still) while a dialog, the
// second-chance offer or the platform's screens are up, so it never lies over their buttons. What
// it has not finished showing waits in GameServices, so a scene reload loses nothing.
class AchievementToast : public ComponentOf<AchievementToast> {
public:
    // Seconds to slide in (and out again).
    static constexpr float SLIDE_SECONDS = 0.3f;
    // Seconds to stay in place between.
    static constexpr float STAY_SECONDS = 2.4f;

    // The card that slides; its place in the layout is where it stays.
    ObjectRef<GameObject> Card;
    // The achievement's name on the card.
    ObjectRef<Label> Name;
    // The screens, asked whether an overlay with buttons is up.
    ObjectRef<UIController> Screens;
    // How far above its place the card starts, in canvas units.
    float Travel = 220.0f;

    // Takes the card's place in the layout as its rest and hides it.
    void Awake() override;
    // Takes the next achievement won, or moves the one on show along.
    void Update() override;

    // The achievement on show (or held back by a dialog); empty when there is none.
    const std::string& Showing() const { return showing_; }

private:
    // Puts the card where it is `age_` seconds into its showing.
    void PlaceCard();

    std::string showing_;
    float age_ = 0.0f;
    glm::vec2 rest_{0.0f};
};

}  // namespace hr
