// Spending coins: the skin shop's purchase flow and the unlocking of modes from the home screen.
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

constexpr float SHOP_COUNT_TIME = 0.5f;
constexpr float SHOP_SLIDE_DISTANCE = 50.0f;

// Gives null both for an empty reference and for an object that carries no dialog controller, so
// callers need only one test for a missing overlay.
PopUpDialogController* DialogsOf(const ObjectRef<GameObject>& root) {
    GameObject* go = root.Get();
    return go != nullptr ? go->GetComponent<PopUpDialogController>() : nullptr;
}

}  // namespace

// Sets the game state and the screen, then swaps the home root for the shop root. Each part is
// looked up and skipped when absent, so a layout without one of them still opens. The coin label
// gets the stored balance directly; the animated count is started by RefreshSkinShopCoins.
void UIController::ShowSkinShop() {
    GameController& game = GameController::Get();
    game.CurrentState = GameState::SkinShop;
    EnterScreen(Screen::SkinShop);
    if (GameObject* home = Home.HomeUIRoot.Get()) {
        home->SetActive(false);
    }
    if (GameObject* shop = SkinShop.SkinShopUIRoot.Get()) {
        shop->SetActive(true);
    }
    if (Label* coins = SkinShop.SkinShopCoins.Get()) {
        coins->SetText("<sprite=0>" + std::to_string(game.MyCoins()));
        MoveHorizontal(coins->transform(), false, SHOP_SLIDE_DISTANCE);
    }
    if (GameObject* homeButton = SkinShop.SkinShopHomeButton.Get()) {
        MoveHorizontal(homeButton->transform(), true, SHOP_SLIDE_DISTANCE);
    }
}

// Expects the price to be deducted already and the bought skin to be still selected, since the
// starting figure is rebuilt from the two: with 70 coins left after a price of 30, the label
// counts from 100 down to 70. With nothing selected the price is 0, so the count starts and ends
// on the balance.
void UIController::RefreshSkinShopCoins() {
    GameController& game = GameController::Get();
    const int price = game.SelectedSkinData ? game.SelectedSkinData->Price : 0;
    // Count down from the balance before the purchase.
    totalCoins_ = SaturatingAdd(game.MyCoins(), price);
    // The tween writes each step to totalCoins_ and OnUpdate copies it into the label. The result
    // and home screens count with the same field, so treat it as a display value, not as the
    // balance.
    Tweens::Int(
        gameObject(), [this] { return totalCoins_; }, [this](int v) { totalCoins_ = v; },
        game.MyCoins(), SHOP_COUNT_TIME)
        .OnUpdate([this] { UpdateSkinShopCoins(); });
}

void UIController::UpdateSkinShopCoins() {
    if (Label* coins = SkinShop.SkinShopCoins.Get()) {
        coins->SetText("<sprite=0>" + std::to_string(totalCoins_));
    }
}

// Only asks; BuySkin does the spending. The overlay and the selection are checked before the
// overlay is opened, so either failure returns without showing anything.
void UIController::ConfirmBuySkin() {
    GameController& game = GameController::Get();
    if (DialogsOf(PopUpDialogRoot) == nullptr) {
        Log::Error("the buy confirmation needs the dialog overlay");
        return;
    }
    if (!game.SelectedSkinData) {
        Log::Warning("no skin chosen to buy");
        return;
    }
    // Dereferenced without a test, which is why a missing overlay is ruled out first.
    PopUpDialogController& dialogs = *OpenDialogOverlay();
    const BuildingSkin& skin = *game.SelectedSkinData;
    // Strictly less, so 100 coins are enough for a price of 100 and 99 are refused.
    if (game.MyCoins() < skin.Price) {
        dialogs.ShowGenericDialog("NOT ENOUGH COINS");
        return;
    }
    if (Label* message = dialogs.BuyDialogMessage.Get()) {
        message->SetText("BUY " + skin.Name + " FOR <sprite=0>" + std::to_string(skin.Price) +
                         " ?");
    }
    dialogs.ShowDialog(DialogId::Buy);
}

// Buys whatever SelectedSkinData holds now, so the selection must stay unchanged between the
// question and this call. The dialogs are optional here: without them the purchase still goes
// ahead and just the message is dropped.
void UIController::BuySkin() {
    GameController& game = GameController::Get();
    PopUpDialogController* dialogs = DialogsOf(PopUpDialogRoot);
    if (!game.SelectedSkinData) {
        Log::Warning("no skin chosen to buy");
        return;
    }
    // Copied: the purchase's handlers may replace the selection.
    const BuildingSkin skin = *game.SelectedSkinData;
    // The balance was checked when the question was asked.
    game.BuySkin(std::to_string(skin.SkinId), skin.Price);
    if (dialogs != nullptr) {
        dialogs->ShowGenericDialog(skin.Name + " Unlocked");
    }
}

// Stores the looked-up mode in SelectedMode, where UnlockMode reads it later. A failed lookup
// empties the selection, so a mode chosen earlier cannot be unlocked in its place.
void UIController::ConfirmUnlockMode(GameMode mode) {
    GameController& game = GameController::Get();
    if (DialogsOf(PopUpDialogRoot) == nullptr) {
        Log::Error("the unlock confirmation needs the dialog overlay");
        return;
    }
    const int modeId = static_cast<int>(mode);
    game.SelectedMode = game.GetModeData(modeId);
    if (!game.SelectedMode) {
        // Authored data that does not match the buttons: offer nothing rather than a blank.
        Log::Warning("no mode data for mode " + std::to_string(modeId));
        return;
    }
    PopUpDialogController& dialogs = *OpenDialogOverlay();
    const GameModeData& data = *game.SelectedMode;
    if (game.MyCoins() < data.ModeUnlockCost) {
        dialogs.ShowGenericDialog("NOT ENOUGH COINS");
        return;
    }
    if (Label* message = dialogs.UnlockModeDialogMessage.Get()) {
        message->SetText("UNLOCK " + data.ModeName + " FOR <sprite=0>" +
                         std::to_string(data.ModeUnlockCost) + " ?");
    }
    dialogs.ShowDialog(DialogId::UnlockMode);
}

void UIController::UnlockMode() {
    GameController& game = GameController::Get();
    GameServices* services = GameServices::Instance();
    PopUpDialogController* dialogs = DialogsOf(PopUpDialogRoot);
    if (services == nullptr || !game.SelectedMode) {
        Log::Warning("no mode chosen to unlock");
        return;
    }
    // Copied so that the message below still names this mode if the selection changes during the
    // call.
    const GameModeData mode = *game.SelectedMode;
    // OnModeUnlocked refreshes the home screen's mode buttons and coin label.
    services->UnlockMode(mode.ModeId, mode.ModeUnlockCost);
    if (dialogs != nullptr) {
        dialogs->ShowGenericDialog(mode.ModeName + " Unlocked");
    }
}

}  // namespace hr
