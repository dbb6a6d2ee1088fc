#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace hr {

class Label;

// Switches the nine panels of the dialog overlay; the overlay itself (showing, animating,
// closing) belongs to UIController.
class PopUpDialogController : public ComponentOf<PopUpDialogController> {
public:
    ObjectRef<GameObject> AdDialog;
    ObjectRef<GameObject> RateDialog;
    ObjectRef<GameObject> RestartDialog;
    ObjectRef<GameObject> AbandonDialog;
    ObjectRef<GameObject> GenericDialog;
    ObjectRef<GameObject> BuyDialog;
    ObjectRef<GameObject> QuitDialog;
    ObjectRef<GameObject> ChancesUsedDialog;
    ObjectRef<GameObject> UnlockModeDialog;
    ObjectRef<Label> GenericDialogMessage;
    ObjectRef<Label> BuyDialogMessage;
    ObjectRef<Label> AdDialogMessage;
    ObjectRef<Label> UnlockModeDialogMessage;

    void DisableDialog();
    // 0 abandon, 1 restart, 2 coin offer, 3 rate, 4 buy, 5 quit, 6 chances used, 7 unlock;
    // any other id shows no panel.
    void ShowDialog(int diaologId);
    void ShowGenericDialog(const std::string& message);
};

}  // namespace hr
