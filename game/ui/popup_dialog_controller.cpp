#include "game/ui/popup_dialog_controller.h"

#include "engine/ui/label.h"

namespace hr {

namespace {

void Hide(const ObjectRef<GameObject>& panel) {
    if (GameObject* go = panel.Get()) {
        go->SetActive(false);
    }
}

void Show(const ObjectRef<GameObject>& panel) {
    if (GameObject* go = panel.Get()) {
        go->SetActive(true);
    }
}

}  // namespace

void PopUpDialogController::DisableDialog() {
    Hide(AdDialog);
    Hide(RateDialog);
    Hide(RestartDialog);
    Hide(AbandonDialog);
    Hide(GenericDialog);
    Hide(BuyDialog);
    Hide(QuitDialog);
    Hide(ChancesUsedDialog);
    Hide(UnlockModeDialog);
}

void PopUpDialogController::ShowDialog(int diaologId) {
    DisableDialog();
    switch (diaologId) {
        case 0:
            Show(AbandonDialog);
            break;
        case 1:
            Show(RestartDialog);
            break;
        case 2:
            Show(AdDialog);
            break;
        case 3:
            Show(RateDialog);
            break;
        case 4:
            Show(BuyDialog);
            break;
        case 5:
            Show(QuitDialog);
            break;
        case 6:
            Show(ChancesUsedDialog);
            break;
        case 7:
            Show(UnlockModeDialog);
            break;
        default:
            break;  // an unknown id leaves the overlay empty
    }
}

void PopUpDialogController::ShowGenericDialog(const std::string& message) {
    DisableDialog();
    Show(GenericDialog);
    if (Label* label = GenericDialogMessage.Get()) {
        label->SetText(message);
    }
}

}  // namespace hr
