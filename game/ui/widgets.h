#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"

namespace hr {

class Button;
class Image;
class Label;

// A button that switches between two pictures (the sound switch).
class ImageToggle : public ComponentOf<ImageToggle> {
public:
    // The switch's position; the picture follows it through Toggle and SetToggle.
    bool IsOn = true;
    // The picture shown while on.
    SpritePtr OnImageSprite;
    // The picture shown while off.
    SpritePtr OffImageSprite;
    // Raised after a tap with the new position; may have no listeners.
    Event<bool> OnValueChanged;

    ImageToggle() = default;
    // Copies the position and pictures; the copy finds its own button in Start.
    ImageToggle(const ImageToggle& other);

    // Listens to the button on its object: each tap toggles.
    void Start() override;
    // Flips the position, shows its picture and raises OnValueChanged.
    void Toggle();
    // Sets the position without raising OnValueChanged, to show a setting as it already is.
    void SetToggle(bool isOn);

private:
    void ShowPicture();
    ObjectRef<Button> toggleButton_;
    Subscription click_;
};

// Pushes a button's caption down and greys it while the button is held.
class ButtonTextEffect : public ComponentOf<ButtonTextEffect> {
public:
    // The caption that moves.
    ObjectRef<Label> ButtonText;
    // The caption's colour while held.
    glm::vec4 PressedColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Its colour otherwise (ButtonLook keeps it in the look shown).
    glm::vec4 ReleasedColor{1.0f, 1.0f, 1.0f, 1.0f};

    // Takes the caption's place as its released one, and a drop below it as its pressed one.
    void OnEnable() override;
    // The press went down: the caption drops and greys (not on a button that takes no presses).
    void OnPressed();
    // The press went up: the caption goes back.
    void OnReleased();
    // Keeps the caption reference on the copy's own caption.
    void RemapRefs(RefRemapper& r) override;

private:
    glm::vec3 pressedPosition_{0.0f};
    glm::vec3 releasedPosition_{0.0f};
};

// The pop-up that shows the combo count; removes itself after its animation.
class ComboEffect : public ComponentOf<ComboEffect> {
public:
    // The combo count.
    ObjectRef<Label> ComboCounterText;
    // The "x" before it, which pops with the count.
    ObjectRef<Label> XSign;

    // Writes the current combo and pops both labels; the pop-up goes when they have settled.
    void Show();
    // Removes the pop-up's object.
    void DestroyMe();
    // Keeps the label references on the copy's own labels.
    void RemapRefs(RefRemapper& r) override;
};

// The pop-up that shows the seconds won in Timer mode; starts by itself.
class TimeBonusEffect : public ComponentOf<TimeBonusEffect> {
public:
    // A copy writes the bonus seconds, pops and removes itself; the template stays put.
    void OnEnable() override;
    // Removes the pop-up's object.
    void DestroyMe();

private:
    ObjectRef<Label> timeBonusText_;
};

// One of two looks of a button, chosen by the screens: the selected tab of a row of tabs, or a
// locked mode the player can afford to unlock against one they cannot.
class ButtonLook : public ComponentOf<ButtonLook> {
public:
    // The colours of one look.
    struct Look {
        // The colour of the button's face.
        glm::vec4 Face{1.0f};
        // The colour of its caption.
        glm::vec4 Caption{1.0f};
        // The colour of its icon.
        glm::vec4 Icon{1.0f};
    };
    // The button's face, caption and icon; any may be left out.
    ObjectRef<Image> Face;
    // The caption it colours.
    ObjectRef<Label> Caption;
    // The icon it colours.
    ObjectRef<Image> Icon;
    // The look while on (the selected tab, an affordable unlock).
    Look On;
    // The look while off.
    Look Off;

    // Shows the look (and keeps the caption in it after a press, see ButtonTextEffect).
    void Set(bool on);
    // Whether the on look is shown.
    bool IsOn() const { return isOn_; }
    // Keeps the face, caption and icon references on the copy's own.
    void RemapRefs(RefRemapper& r) override;

private:
    bool isOn_ = false;
};

// Sparks that fly out from the middle of their object and fade (a new best). Its children are
// the sparks, laid out at the middle and hidden until Play.
class BurstEffect : public ComponentOf<BurstEffect> {
public:
    // How far the outer sparks fly, in canvas units.
    float Radius = 300.0f;
    // How long the burst lasts.
    float Seconds = 1.1f;

    // Starts the burst again from the middle.
    void Play();
    // A burst is under way.
    bool Playing() const;

private:
    // Puts every spark where the burst is after `t` (0 to 1) of its time.
    void Place(float t);
    Tween tween_;
};

// The line under "TAP TO DROP" that names the controls of the device the player last used,
// following it while shown; none on a touch screen, where the tap says it all and moves to the
// middle of the hint.
class ControlsLine : public ComponentOf<ControlsLine> {
public:
    // The line's label.
    ObjectRef<Label> Line;
    // The title above it.
    ObjectRef<Label> Title;
    // The title's anchored position above the line, and alone.
    glm::vec2 TitleWithLine{0.0f};
    glm::vec2 TitleAlone{0.0f};

    // The line for `device`, or empty when there is none.
    static std::string_view TextFor(InputDevice device);
    // Names the device already used when the hint shows.
    void OnEnable() override;
    // Follows a change of device.
    void Update() override;
    // Keeps the label references on the copy's own.
    void RemapRefs(RefRemapper& r) override;

private:
    void Show(InputDevice device);
    std::optional<InputDevice> shown_;
};

}  // namespace hr
