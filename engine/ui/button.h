#pragma once

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/ui_behaviour.h"

namespace hr {

class Graphic;

// A pressable rectangle. OnPointerDown when a press lands on it, OnPointerUp when that press
// ends (wherever), then OnClick when it ended over this same button. A non-interactable button
// sends nothing and lets presses through to what lies under it. While pressed, the target
// graphic (by default the Image or Label on the same object) is tinted.
class Button final : public ComponentOf<Button, UiBehaviour> {
public:
    Button() = default;
    // Events are not copied: a copy starts without subscribers.
    Button(const Button& other);

    Event<> OnClick;
    Event<> OnPointerDown;
    Event<> OnPointerUp;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return pressed_; }

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    glm::vec4 PressedTint() const { return pressedTint_; }
    void SetPressedTint(glm::vec4 tint);
    glm::vec4 DisabledTint() const { return disabledTint_; }
    void SetDisabledTint(glm::vec4 tint);

    void Start() override;
    void OnDisable() override;
    void RemapRefs(RefRemapper& remap) override;

    bool TakesPress() const override { return interactable_; }
    Button* AsButton() override { return this; }

    // Used by the UI system as presses begin and end.
    void BeginPress();
    // `click`: the press ended over this button.
    void EndPress(bool click);
    // A drag took the press over (a scroll view): up without a click.
    void CancelPress() { EndPress(false); }

private:
    void ApplyTint();

    bool interactable_ = true;
    bool pressed_ = false;
    bool hasTarget_ = false;  // a target was set explicitly (possibly none)
    ObjectRef<Graphic> target_;
    glm::vec4 pressedTint_{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace hr
