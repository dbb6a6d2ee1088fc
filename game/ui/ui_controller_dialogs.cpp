// The dialog overlay: opening it with a panel, the coin request behind id 2, and closing it
// with the pending close action.
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/services/ads_manager.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

constexpr int COIN_REQUEST_ID = 2;
constexpr int CHANCES_USED_ID = 6;
constexpr int CLOSE_ACTION_BONUS_COINS = 1;
constexpr float CLOSE_TIME = 0.25f;
constexpr float CLOSED_SCALE = 0.001f;

PopUpDialogController* DialogsOf(GameObject* root) {
    return root != nullptr ? root->GetComponent<PopUpDialogController>() : nullptr;
}

}  // namespace

void UIController::ShowDialog(int diaologId) {
    GameObject* root = PopUpDialogRoot.Get();
    PopUpDialogController* dialogs = DialogsOf(root);
    if (dialogs == nullptr) {
        Log::Error("the dialog overlay is missing");
        return;
    }
    // A close still animating must not hide the overlay that opens now.
    Tweens::Kill(*root);
    root->SetActive(true);
    ZoomOut(root->transform());

    if (diaologId != COIN_REQUEST_ID) {
        dialogs->ShowDialog(diaologId);
        return;
    }

    AdsManager* ads = AdManager.Get();
    if (ads == nullptr) {
        Log::Error("no reward service for the coin request");
        dialogs->ShowDialog(CHANCES_USED_ID);
        return;
    }
    const int count = ads->AdCoinCount();
    if (count > 3) {
        dialogs->ShowDialog(CHANCES_USED_ID);
        return;
    }
    if (Label* message = dialogs->AdDialogMessage.Get()) {
        message->SetText("WATCH AN AD TO EARN COINS? (" + std::to_string(count) + "/3)");
    }
    // Granted inside the call: OnGetBonusCoins puts the bonus message into this overlay.
    ads->ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
}

void UIController::ShowNotices() {
    GameServices* services = GameServices::Instance();
    PopUpDialogController* dialogs = DialogsOf(PopUpDialogRoot.Get());
    if (services == nullptr || dialogs == nullptr) {
        return;  // they wait for a home screen that can show them
    }
    const std::vector<std::string> notices = services->TakeNotices();
    if (notices.empty()) {
        return;
    }
    std::string text;
    for (const std::string& notice : notices) {
        text += (text.empty() ? "" : "\n") + notice;
    }
    ShowDialog(-1);  // the overlay, with the message below in it
    dialogs->ShowGenericDialog(text);
}

void UIController::CloseDialog() {
    if (GameObject* root = PopUpDialogRoot.Get()) {
        Tweens::Kill(*root);
        Tweens::Scale(root->transform(), CLOSED_SCALE, CLOSE_TIME)
            .SetEase(Ease::InBack)
            .SetOwner(*this)
            .OnComplete([this] { CloseDialogImmediately(); });
    }
    // The action runs now, not when the animation ends.
    const int action = dialogCloseActionId_;
    dialogCloseActionId_ = 0;
    if (action == CLOSE_ACTION_BONUS_COINS) {
        GetBonusCoins();
    }
}

void UIController::CloseDialogImmediately() {
    GameObject* root = PopUpDialogRoot.Get();
    if (root == nullptr) {
        return;
    }
    if (PopUpDialogController* dialogs = DialogsOf(root)) {
        dialogs->DisableDialog();
    }
    root->SetActive(false);
}

}  // namespace hr
