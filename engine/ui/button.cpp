/*
 * Turns presses reported from outside into button events and keeps a graphic's tint in step with
 * the button's state. Setters and press changes store the new state first and then call ApplyTint,
 * which works the tint out afresh.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace hr {

// `pressed_` is left at false, so a copy made during a press starts unpressed.
Button::Button(const Button& other)
    : ComponentOf<Button, UiBehaviour>(other),
      interactable_(other.interactable_),
      hasTarget_(other.hasTarget_),
      target_(other.target_),
      pressedTint_(other.pressedTint_),
      disabledTint_(other.disabledTint_) {}

void Button::RemapRefs(RefRemapper& remap) {
    remap(target_);
}

Graphic* Button::TargetGraphic() const {
    if (hasTarget_) {
        return target_.Get();
    }
    return gameObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The old graphic gets its neutral tint back, since ApplyTint will no longer reach it.
    if (Graphic* old = TargetGraphic(); old != nullptr && old != graphic) {
        old->SetTint(glm::vec4(1.0f));
    }
    // Makes a null `graphic` mean no target, not a return to the default one.
    hasTarget_ = true;
    target_ = graphic;
    ApplyTint();
}

void Button::SetInteractable(bool interactable) {
    if (interactable == interactable_) {
        return;
    }
    interactable_ = interactable;
    if (!interactable_ && pressed_) {
        // Taken away mid-press: the press ends without a click.
        EndPress(false);
    }
    ApplyTint();
}

void Button::SetPressedTint(glm::vec4 tint) {
    pressedTint_ = tint;
    ApplyTint();
}

void Button::SetDisabledTint(glm::vec4 tint) {
    disabledTint_ = tint;
    ApplyTint();
}

void Button::Start() {
    ApplyTint();
}

void Button::OnDisable() {
    // A hidden button keeps no press (it is shown again unpressed).
    if (pressed_) {
        // Cleared directly, not through EndPress, so no event is raised.
        pressed_ = false;
        ApplyTint();
    }
}

void Button::BeginPress() {
    if (!interactable_ || pressed_) {
        return;
    }
    pressed_ = true;
    ApplyTint();
    OnPointerDown.Raise();
}

void Button::EndPress(bool click) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    ApplyTint();
    OnPointerUp.Raise();
    // Checked again because an OnPointerUp handler may have just disabled the button.
    if (click && interactable_) {
        OnClick.Raise();
    }
}

void Button::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (g == nullptr) {
        return;
    }
    // Disabled wins over pressed.
    if (!interactable_) {
        g->SetTint(disabledTint_);
    } else if (pressed_) {
        g->SetTint(pressedTint_);
    } else {
        g->SetTint(glm::vec4(1.0f));
    }
}

}  // namespace hr
