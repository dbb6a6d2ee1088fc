// The dialog overlay: opening it with a panel, the coin request behind id 2, and closing it
// with the pending close action.
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/services/ads_manager.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

constexpr int CLOSE_ACTION_BONUS_COINS = 1;
constexpr int COIN_REWARDS = 3;
constexpr float CLOSE_TIME = 0.25f;
constexpr float CLOSED_SCALE = 0.001f;

}  // namespace

PopUpDialogController* UIController::OpenDialogOverlay() {
    GameObject* root = PopUpDialogRoot.Get();
    PopUpDialogController* dialogs =
        root != nullptr ? root->GetComponent<PopUpDialogController>() : nullptr;
    if (dialogs == nullptr) {
        Log::Error("the dialog overlay is missing");
        return nullptr;
    }
    // A close still animating must not hide the overlay that opens now.
    Tweens::Kill(*root);
    root->SetActive(true);
    ZoomOut(root->transform());
    return dialogs;
}

void UIController::ShowDialog(DialogId dialogId) {
    PopUpDialogController* dialogs = OpenDialogOverlay();
    if (dialogs == nullptr) {
        return;
    }
    if (dialogId != DialogId::Ad) {
        dialogs->ShowDialog(dialogId);
        return;
    }

    AdsManager* ads = AdManager.Get();
    if (ads == nullptr) {
        Log::Error("no reward service for the coin request");
        dialogs->ShowDialog(DialogId::ChancesUsed);
        return;
    }
    const int count = ads->AdCoinCount();
    if (count > COIN_REWARDS) {
        dialogs->ShowDialog(DialogId::ChancesUsed);
        return;
    }
    if (Label* message = dialogs->AdDialogMessage.Get()) {
        message->SetText("WATCH AN AD TO EARN COINS? (" + std::to_string(count) + "/3)");
    }
    // Granted inside the call (a frame or more later when the reward waits for the network
    // time): OnGetBonusCoins puts the bonus message into this overlay.
    ads->ShowRewardedAd(AdsManager::REWARD_BONUS_COINS);
}

void UIController::ShowMessage(const std::string& message) {
    if (PopUpDialogController* dialogs = OpenDialogOverlay()) {
        dialogs->ShowGenericDialog(message, MessageCase::AsWritten);
    }
}

void UIController::ShowNotices() {
    GameServices* services = GameServices::Instance();
    if (services == nullptr || !PopUpDialogRoot) {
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
    ShowMessage(text);
}

void UIController::CloseDialog() {
    if (GameObject* root = PopUpDialogRoot.Get()) {
        Tweens::Kill(*root);
        ScreenPanel* panel = root->GetComponent<ScreenPanel>();
        Transform& target = panel != nullptr ? panel->PopTarget() : root->transform();
        Tweens::Kill(target.gameObject());
        if (panel != nullptr) {
            panel->FadeBackdrop(false);
        }
        Tweens::Scale(target, CLOSED_SCALE, CLOSE_TIME)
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
    if (PopUpDialogController* dialogs = root->GetComponent<PopUpDialogController>()) {
        dialogs->DisableDialog();
    }
    root->SetActive(false);
}

}  // namespace hr
