#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"

namespace hr {

class Button;
class Image;
class Label;

// A button that switches between two pictures (the sound switch).
class ImageToggle : public ComponentOf<ImageToggle> {
public:
    bool IsOn = true;
    SpritePtr OnImageSprite;
    SpritePtr OffImageSprite;
    // Raised after a tap with the new position; may have no listeners.
    Event<bool> OnValueChanged;

    ImageToggle() = default;
    ImageToggle(const ImageToggle& other);

    void Start() override;
    void Toggle();
    void SetToggle(bool isOn);

private:
    void ShowPicture();
    ObjectRef<Button> toggleButton_;
    Subscription click_;
};

// Pushes a button's caption down and greys it while the button is held.
class ButtonTextEffect : public ComponentOf<ButtonTextEffect> {
public:
    ObjectRef<Label> ButtonText;
    glm::vec4 PressedColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 ReleasedColor{1.0f, 1.0f, 1.0f, 1.0f};

    void OnEnable() override;
    void OnPressed();
    void OnReleased();
    void RemapRefs(RefRemapper& r) override;

private:
    glm::vec3 pressedPosition_{0.0f};
    glm::vec3 releasedPosition_{0.0f};
};

// The pop-up that shows the combo count; removes itself after its animation.
class ComboEffect : public ComponentOf<ComboEffect> {
public:
    ObjectRef<Label> ComboCounterText;
    ObjectRef<Label> XSign;

    void Show();
    void DestroyMe();
    void RemapRefs(RefRemapper& r) override;
};

// The pop-up that shows the seconds won in Timer mode; starts by itself.
class TimeBonusEffect : public ComponentOf<TimeBonusEffect> {
public:
    void OnEnable() override;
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
        glm::vec4 Face{1.0f};
        glm::vec4 Caption{1.0f};
        glm::vec4 Icon{1.0f};
    };
    // The button's face, caption and icon; any may be left out.
    ObjectRef<Image> Face;
    ObjectRef<Label> Caption;
    ObjectRef<Image> Icon;
    // The look while on, and while off.
    Look On;
    Look Off;

    // Shows the look (and keeps the caption in it after a press, see ButtonTextEffect).
    void Set(bool on);
    // Whether the on look is shown.
    bool IsOn() const { return isOn_; }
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

}  // namespace hr
