#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "game/content/ui_style.h"

namespace hr {

class GameObject;
class Label;
class PopUpDialogController;
class Transform;
class UIController;

// A panel of the dialog overlay as the dialogs build it.
struct DialogPanel {
    GameObject* object = nullptr;  // the panel, hidden until its dialog is shown
    Label* message = nullptr;      // the text under the title
    Transform* card = nullptr;     // the white card the parts sit on
};

// A card with a title, a message and one or two buttons along the bottom: the confirm button
// on the right, the close button on the left (alone in the middle when there is no confirm).
// The close button closes the overlay unless `onClose` says otherwise. Escape presses the
// close button, Enter and Space the confirm (or the close button when it is alone).
DialogPanel MakeDialogPanel(UIController& ui, Transform& root, std::string name,
                            std::string_view title, std::string_view message,
                            std::string_view closeCaption, std::string_view confirmCaption = {},
                            glm::vec4 confirmColor = UiStyle::PRIMARY,
                            std::function<void()> onConfirm = {},
                            std::function<void()> onClose = {});
// Makes Enter and Space press the panel's close button: for questions whose confirm cannot be
// taken back (quit, leave, restart, reset) or that the game asks unasked (rate), since Space
// is also the drop key. The confirm then takes a click, or the focus moved onto it.
void ConfirmOnlyOnPurpose(const DialogPanel& panel);

// The settings panel and its two questions before a reset of the progress, under the
// overlay's `panels`, handed to `dialogs`.
void BuildSettingsPanels(UIController& ui, PopUpDialogController& dialogs, Transform& panels);

// The button that opens the settings (a gear), at `place` in `parent`.
void BuildSettingsButton(UIController& ui, Transform& parent, const UiPlace& place);

}  // namespace hr
