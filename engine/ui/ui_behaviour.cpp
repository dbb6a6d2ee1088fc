/*
 * Keeps a UI component listed with its object's RectTransform from Awake until OnDestroy.
 */
#include "engine/ui/ui_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace hr {

void UiBehaviour::Awake() {
    rectTransform().Attach(*this);
}

void UiBehaviour::OnDestroy() {
    // Reads the cached reference, since rectTransform() could add a component during destruction.
    if (RectTransform* rt = rect_.Get()) {
        rt->Detach(*this);
    }
}

RectTransform& UiBehaviour::rectTransform() const {
    RectTransform* rt = rect_.Get();
    if (rt == nullptr || rt->IsDestroyed()) {
        rt = &RectTransform::Ensure(gameObject());
        rect_ = rt;
    }
    return *rt;
}

}  // namespace hr
