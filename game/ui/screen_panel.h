#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace hr {

class Image;
class Transform;

// A screen or an overlay of the interface, on its root object. Its buttons and the back key act
// only while it is settled: shown, not on its way out, and with no motion of its own (an exit,
// a pop-in, a pop-out) running. A press meant for a screen that is changing is thereby ignored
// instead of acting on a screen the player no longer sees.
//
// An overlay has a full-screen backdrop that takes every press from the moment the overlay is
// shown and fades in over the screen below, while only its content pops in.
class ScreenPanel : public ComponentOf<ScreenPanel> {
public:
    // How long the backdrop takes to fade in or out.
    static constexpr float FADE_SECONDS = 0.25f;

    // The overlay's backdrop; none for a screen.
    ObjectRef<Image> Backdrop;
    // The part of an overlay that pops in and out; none when the whole panel does.
    ObjectRef<GameObject> Content;

    // Shown, not leaving, and no motion of the panel (or of its content) running.
    bool Settled() const;
    // On its way out (a screen whose exit motion has begun): its buttons and the back key do
    // nothing until the screen is shown again.
    void SetLeaving(bool leaving) { leaving_ = leaving; }
    // Whether the panel is on its way out.
    bool Leaving() const { return leaving_; }

    // What pops: the content, or the panel itself.
    Transform& PopTarget();
    // Fades the backdrop in from clear to its own colour, or out to clear.
    void FadeBackdrop(bool in);

    // The panel that `control` belongs to: on its own object or the nearest above; null when
    // it is in none.
    static ScreenPanel* Of(GameObject& control);
    // Whether a control may act now: its panel is settled (a control outside any panel may).
    static bool Acts(GameObject& control);

private:
    bool leaving_ = false;
    bool knowsBackdropAlpha_ = false;
    float backdropAlpha_ = 1.0f;
};

// Where an element of a screen rests: the place it had when its first motion began. A motion
// started while another runs stops that one and starts again from the rest place, so a screen
// opened twice in quick succession never keeps its parts where a cut-off motion left them.
class PanelRest : public ComponentOf<PanelRest> {
public:
    // The rest of `object`, remembered (from where it is now) the first time it is asked for.
    static PanelRest& Of(GameObject& object);
    // Stops the motion running on the element and puts it back at its rest place.
    void Settle();
    // Keeps `motion` as the element's running motion, stopped by the next Settle.
    void Track(Tween motion) { motion_ = motion; }
    // Whether the tracked motion still runs.
    bool Moving() const { return motion_.IsActive(); }

private:
    void Remember();

    bool onLayout_ = false;  // a UI element: its rest is its anchored position
    glm::vec2 anchored_{0.0f};
    glm::vec3 local_{0.0f};
    Tween motion_;
};

}  // namespace hr
