#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"

namespace hr {

class Button;
class Image;
class UiSystem;

// Lets players on the keyboard or a gamepad reach the buttons: the arrows, Tab and Shift+Tab,
// the D-pad and the left stick move a focus ring over them, and Enter, Space or A press the
// focused one as a click would (so it acts once, and only while its screen is settled).
//
// The focus goes only to buttons a click could reach now: shown, interactable, on a settled
// screen, on the canvas and not covered, so a dialog that is up owns the focus (its backdrop
// covers the rest). The first step focuses a dialog's default button, or the first button in
// reading order. A button scrolled out of its list's window counts too, and the list scrolls
// to show it when it takes the focus. Once the player steers, a new screen or dialog gets its first
// focus by itself, except play, where Space and A keep dropping floors until the player steps the
// focus again. A press of the mouse or a finger puts the ring away.
//
// Lives on its own canvas, drawn over every other, where the ring is.
class FocusNavigator : public ComponentOf<FocusNavigator> {
public:
    // How far the ring stands out of the focused button, in canvas units.
    static constexpr float RING_MARGIN = 13.0f;

    // The ring around a rectangular button (nine-sliced).
    SpritePtr RingSprite;
    // The ring around a round button.
    SpritePtr RoundRingSprite;
    // The ring's tint over its own navy and yellow.
    glm::vec4 RingColor{1.0f};
    // The display of play: its buttons take the focus only by a step of the player's, so Space
    // and A drop floors there.
    ObjectRef<GameObject> PlayScreen;

    // Has the world run Step each frame.
    void Awake() override;
    // Puts the ring where the focused button is after this frame's motions, or hides it.
    void LateUpdate() override;

    // The focused button, or null.
    Button* Focused() const;
    // Whether the player steers with keys or a gamepad (the ring shows on a focused button).
    bool Steering() const;
    // Focuses `button` (null clears the focus).
    void SetFocus(Button* button);
    // The buttons the focus may go to now, in reading order: rows from the top, each from the
    // left.
    std::vector<Button*> Candidates() const;
    // One frame of focus: follows the pointer, the steps and the confirm of this frame. Run by
    // the world after the UI's hit test, before any Update.
    void Step();

    // The focus of the current world, or null.
    static FocusNavigator* Current();
    // Whether the player of `world` steers with keys or a gamepad; kept with the world, so it
    // holds before a scene's navigator exists and across scenes.
    static bool KeysSteer(World& world);
    // Sets it, as a replayed run had it when it started.
    static void SetKeysSteer(World& world, bool steering);

private:
    // Whether a click could reach `button` now (or could once its list scrolls to it).
    static bool Reachable(Button& button, UiSystem& ui);
    // Presses the focused button when `confirm`, keeping the press from everything else.
    void Confirm(bool confirm);
    Button* Initial(const std::vector<Button*>& candidates) const;
    bool InPlayScreen(const Button& button) const;
    // The nearest candidate towards `step` from the focused one, or null.
    Button* Towards(const std::vector<Button*>& candidates, FocusStep step) const;
    // Scrolls the focused button's list, if it is in one, until the button shows whole.
    void Reveal();
    Image* Ring();
    void SetSteering(bool steering);

    ObjectRef<Button> focused_;
    ObjectRef<Image> ring_;
};

}  // namespace hr
