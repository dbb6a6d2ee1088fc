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
    // An interactable button that tints the Image or Label on its object.
    Button() = default;
    // Events are not copied: a copy starts without subscribers.
    Button(const Button& other);

    // A press began and ended over this button.
    Event<> OnClick;
    // A press landed on the button.
    Event<> OnPointerDown;
    // That press ended, wherever it ended.
    Event<> OnPointerUp;

    // Whether the button takes presses.
    bool Interactable() const { return interactable_; }
    // Turns the button on or off; off shows the disabled tint.
    void SetInteractable(bool interactable);
    // A press that began here has not ended yet.
    bool IsPressed() const { return pressed_; }

    // The graphic tinted while pressed or disabled; may be null.
    Graphic* TargetGraphic() const;
    // Tints `graphic` instead (null: tint nothing).
    void SetTargetGraphic(Graphic* graphic);
    // The tint while pressed.
    glm::vec4 PressedTint() const { return pressedTint_; }
    // Sets the tint while pressed.
    void SetPressedTint(glm::vec4 tint);
    // The tint while not interactable.
    glm::vec4 DisabledTint() const { return disabledTint_; }
    // Sets the tint while not interactable.
    void SetDisabledTint(glm::vec4 tint);

    // Shows the tint of its current state.
    void Start() override;
    // Drops a press in progress, so it shows again unpressed.
    void OnDisable() override;
    // Points the target graphic at the copy's own.
    void RemapRefs(RefRemapper& remap) override;

    // Presses stop here while interactable.
    bool TakesPress() const override { return interactable_; }
    // Found as a Button on the UI system's walk.
    Button* AsButton() override { return this; }

    // Used by the UI system as presses begin and end.
    // A press landed on the button: tint and OnPointerDown.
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
