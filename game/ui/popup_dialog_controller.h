#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace hr {

class Button;
class Label;

// The panels of the dialog overlay by their number. The numbers are the ones the screens have
// always used; any other value shows no panel.
enum class DialogId : int {
    None = -1,  // the overlay with no panel (a message is put into it next)
    Abandon = 0,
    Restart = 1,
    Ad = 2,  // the coin offer; UIController::ShowDialog turns it into the coin request
    Rate = 3,
    Buy = 4,
    Quit = 5,
    ChancesUsed = 6,
    UnlockMode = 7,
    Settings = 8,             // volumes, sound, full screen and the reset of the progress
    ResetProgress = 9,        // the first question before the progress starts over
    ResetProgressAgain = 10,  // the second
};

// The two buttons of a dialog that keys (and later, focus) reach without the pointer: Enter
// and Space press the default one, Escape the cancel one. On each dialog panel, and on the
// second-chance offer.
class DialogButtons : public ComponentOf<DialogButtons> {
public:
    // Pressed by Enter and Space: the confirm button, or the only one.
    ObjectRef<Button> DefaultButton;
    // Pressed by Escape: the button that leaves without acting.
    ObjectRef<Button> CancelButton;

    // Presses `button` as a click would (its press and release, then its click).
    static void Press(const ObjectRef<Button>& button);
};

// How a generic message is shown: in the interface's capitals (the game's own short messages)
// or as written (notices that name files and folders).
enum class MessageCase { Capitals, AsWritten };

// How the dialogs' messages are set on screen; their labels keep the texts as written.
namespace DialogText {
// Without the blank that the texts put before "!" and "?".
std::string Tight(std::string_view text);
// Tight, with every letter in capitals (tags such as <sprite=0> kept as they are).
std::string Capitals(std::string_view text);
}  // namespace DialogText

// Switches the panels of the dialog overlay; the overlay itself (showing, animating,
// closing) belongs to UIController.
class PopUpDialogController : public ComponentOf<PopUpDialogController> {
public:
    // The coin offer.
    ObjectRef<GameObject> AdDialog;
    // The invitation to rate the game.
    ObjectRef<GameObject> RateDialog;
    // Confirms restarting the run.
    ObjectRef<GameObject> RestartDialog;
    // Confirms abandoning the run.
    ObjectRef<GameObject> AbandonDialog;
    // Any message with a close button.
    ObjectRef<GameObject> GenericDialog;
    // Confirms buying a skin.
    ObjectRef<GameObject> BuyDialog;
    // Confirms quitting the game.
    ObjectRef<GameObject> QuitDialog;
    // Tells that every coin reward of the period is used.
    ObjectRef<GameObject> ChancesUsedDialog;
    // Confirms unlocking a mode.
    ObjectRef<GameObject> UnlockModeDialog;
    // The settings (a SettingsPanel).
    ObjectRef<GameObject> SettingsDialog;
    // Asks whether the progress is to start over.
    ObjectRef<GameObject> ResetProgressDialog;
    // Asks once more, the last step before the progress starts over.
    ObjectRef<GameObject> ResetProgressAgainDialog;
    // The text of GenericDialog.
    ObjectRef<Label> GenericDialogMessage;
    // The text of BuyDialog.
    ObjectRef<Label> BuyDialogMessage;
    // The text of AdDialog.
    ObjectRef<Label> AdDialogMessage;
    // The text of UnlockModeDialog.
    ObjectRef<Label> UnlockModeDialogMessage;

    // Hides every panel.
    void DisableDialog();
    // Shows the panel of `dialogId` alone; any other id shows no panel.
    void ShowDialog(DialogId dialogId);
    // Shows `message` in GenericDialog alone, on screen in the interface's capitals unless it
    // is to be shown as written.
    void ShowGenericDialog(const std::string& message,
                           MessageCase textCase = MessageCase::Capitals);
    // The keys' buttons of the panel now shown, or null when none is.
    DialogButtons* ShownButtons() const;
};

}  // namespace hr
