#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/label.h"

namespace hr {

// Shows or hides a screen part. Screens hold their parts by reference; a part the layout left
// out is simply skipped.
inline void SetActive(const ObjectRef<GameObject>& object, bool active) {
    if (GameObject* go = object.Get()) {
        go->SetActive(active);
    }
}

// The part is there and shown (itself and every parent active).
inline bool IsShown(const ObjectRef<GameObject>& object) {
    const GameObject* go = object.Get();
    return go != nullptr && go->ActiveInHierarchy();
}

// Sets the label's text, when the layout made the label.
inline void SetText(const ObjectRef<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) {
        l->SetText(text);
    }
}

}  // namespace hr
