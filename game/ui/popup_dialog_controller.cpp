/*
 * Switches the panels of the dialog overlay so that one at most is shown, and prepares how message
 * texts look. Both Show methods hide every panel before showing theirs, so no caller has to close
 * the previous dialog. ShownButtons finds the panel that is on and returns its key buttons, and
 * DialogButtons::Press can then work one of them like a click.
 */
#include "game/ui/popup_dialog_controller.h"

#include <array>

#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace hr {

namespace {

// A panel that is not set is skipped, here and in Show.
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

namespace DialogText {

std::string Tight(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a single blank before "!" or "?", so "Done !" becomes "Done!". A blank at the very
        // start, or one that follows another blank, is kept.
        const bool strayBlank = text[i] == ' ' && i + 1 < text.size() &&
                                (text[i + 1] == '!' || text[i + 1] == '?') && i > 0 &&
                                text[i - 1] != ' ';
        if (!strayBlank) {
            out += text[i];
        }
    }
    return out;
}

std::string Capitals(std::string_view text) {
    std::string out = Tight(text);
    bool inTag = false;
    // Turns "<sprite=0> go !" into "<sprite=0> GO!". Only a to z are changed, so the bytes of
    // other characters pass through; after a "<" that is never closed the rest stays as written.
    for (char& c : out) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

}  // namespace DialogText

void DialogButtons::Press(const ObjectRef<Button>& button) {
    Button* b = button.Get();
    // The whole hierarchy counts, so a button whose panel is hidden ignores the key.
    if (b == nullptr || !b->gameObject().ActiveInHierarchy()) {
        return;
    }
    b->BeginPress();
    b->EndPress(true);
}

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
    Hide(SettingsDialog);
    Hide(ResetProgressDialog);
    Hide(ResetProgressAgainDialog);
}

void PopUpDialogController::ShowDialog(DialogId dialogId) {
    DisableDialog();
    switch (dialogId) {
        case DialogId::Abandon:
            Show(AbandonDialog);
            break;
        case DialogId::Restart:
            Show(RestartDialog);
            break;
        case DialogId::Ad:
            Show(AdDialog);
            break;
        case DialogId::Rate:
            Show(RateDialog);
            break;
        case DialogId::Buy:
            Show(BuyDialog);
            break;
        case DialogId::Quit:
            Show(QuitDialog);
            break;
        case DialogId::ChancesUsed:
            Show(ChancesUsedDialog);
            break;
        case DialogId::UnlockMode:
            Show(UnlockModeDialog);
            break;
        case DialogId::Settings:
            Show(SettingsDialog);
            break;
        case DialogId::ResetProgress:
            Show(ResetProgressDialog);
            break;
        case DialogId::ResetProgressAgain:
            Show(ResetProgressAgainDialog);
            break;
        default:
            break;  // an unknown id leaves the overlay empty
    }
}

void PopUpDialogController::ShowGenericDialog(const std::string& message, MessageCase textCase) {
    DisableDialog();
    Show(GenericDialog);
    if (Label* label = GenericDialogMessage.Get()) {
        label->SetText(message);
        // Set with every message, so the form chosen for the previous one does not carry over.
        label->SetDisplayForm(textCase == MessageCase::Capitals ? DialogText::Capitals
                                                                : DialogText::Tight);
    }
}

DialogButtons* PopUpDialogController::ShownButtons() const {
    // A new panel has to be added both here and in DisableDialog, or its keys would not be found
    // or it would stay on beside the next dialog.
    const std::array<const ObjectRef<GameObject>*, 12> panels = {
        &AdDialog,         &RateDialog,     &RestartDialog,       &AbandonDialog,
        &GenericDialog,    &BuyDialog,      &QuitDialog,          &ChancesUsedDialog,
        &UnlockModeDialog, &SettingsDialog, &ResetProgressDialog, &ResetProgressAgainDialog};
    for (const ObjectRef<GameObject>* panel : panels) {
        if (GameObject* go = panel->Get(); go != nullptr && go->ActiveSelf()) {
            // Null also when the shown panel has no DialogButtons, so null does not prove that no
            // panel is on.
            return go->GetComponent<DialogButtons>();
        }
    }
    return nullptr;
}

}  // namespace hr
