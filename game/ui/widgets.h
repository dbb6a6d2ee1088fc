#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"

namespace hr {

class Button;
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

}  // namespace hr
