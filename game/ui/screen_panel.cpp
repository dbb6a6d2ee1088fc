/*
 * Decides whether a panel's controls may act, fades its backdrop and returns moving elements to
 * their rest place. Acts finds the nearest panel above a control and asks Settled, which counts
 * the tweens on the panel and its content; a fade on a separate backdrop object does not hold
 * controls back.
 */
#include "game/ui/screen_panel.h"

#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace hr {

bool ScreenPanel::Settled() const {
    GameObject& self = gameObject();
    if (leaving_ || !self.ActiveInHierarchy() || Tweens::CountFor(self) > 0) {
        return false;
    }
    GameObject* content = Content.Get();
    return content == nullptr || Tweens::CountFor(*content) == 0;
}

Transform& ScreenPanel::PopTarget() {
    GameObject* content = Content.Get();
    return content != nullptr ? content->transform() : transform();
}

void ScreenPanel::FadeBackdrop(bool in) {
    Image* backdrop = Backdrop.Get();
    if (backdrop == nullptr) {
        return;
    }
    // Read once, before the first fade changes it. A later reading could catch a half-faded or
    // clear backdrop and make that the target.
    if (!knowsBackdropAlpha_) {
        backdropAlpha_ = backdrop->Color().a;
        knowsBackdropAlpha_ = true;
    }
    GameObject& target = backdrop->gameObject();
    // Stops a fade still running, so that two do not write the same colour.
    Tweens::Kill(target);
    glm::vec4 c = backdrop->Color();
    if (in) {
        c.a = 0.0f;
        backdrop->SetColor(c);
    }
    // The tween may outlast the image, so its callbacks test this reference each time.
    const ObjectRef<Image> ref(backdrop);
    glm::vec4 to = c;
    // With a remembered alpha of 0.6, fading in runs from 0 to 0.6; fading out starts from the
    // current alpha.
    to.a = in ? backdropAlpha_ : 0.0f;
    Tweens::Color(
        target, [ref] { return ref ? ref->Color() : glm::vec4(0.0f); },
        [ref](glm::vec4 v) {
            if (ref) {
                ref->SetColor(v);
            }
        },
        to, FADE_SECONDS);
}

ScreenPanel* ScreenPanel::Of(GameObject& control) {
    for (Transform* t = &control.transform(); t != nullptr; t = t->Parent()) {
        if (ScreenPanel* panel = t->gameObject().GetComponent<ScreenPanel>()) {
            return panel;
        }
    }
    return nullptr;
}

bool ScreenPanel::Acts(GameObject& control) {
    const ScreenPanel* panel = Of(control);
    return panel == nullptr || panel->Settled();
}

// Call it before starting the first motion, as only the first call records the place.
PanelRest& PanelRest::Of(GameObject& object) {
    if (PanelRest* rest = object.GetComponent<PanelRest>()) {
        return *rest;
    }
    PanelRest& rest = object.AddComponent<PanelRest>();
    rest.Remember();
    return rest;
}

void PanelRest::Remember() {
    if (const RectTransform* rect = gameObject().GetComponent<RectTransform>()) {
        onLayout_ = true;
        anchored_ = rect->AnchoredPosition();
    } else {
        local_ = transform().LocalPosition();
    }
}

void PanelRest::Settle() {
    // Stopped before the element is placed, or the motion could move it again.
    motion_.Kill();
    motion_ = {};
    if (onLayout_) {
        if (RectTransform* rect = gameObject().GetComponent<RectTransform>()) {
            rect->SetAnchoredPosition(anchored_);
            return;
        }
    }
    transform().SetLocalPosition(local_);
}

}  // namespace hr
