// The dialog overlay: a backdrop that blocks the screen below, its panels and the
// controller that switches them.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_layout_dialogs.h"
#include "game/content/ui_style.h"
#include "game/services/ad_coin_cooldown.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

// Anchors are fractions of the parent's rectangle with y up, so on the card an offset from TOP has
// to be negative to point inside and one from BOTTOM positive.
constexpr glm::vec2 TOP{0.5f, 1.0f};
constexpr glm::vec2 BOTTOM{0.5f, 0.0f};
constexpr glm::vec2 PANEL_SIZE{620.0f, 560.0f};

// Used twice below, for the message's rectangle and for the width BalancedLines breaks its lines
// to; the two have to agree. It leaves 40 units on either side of the 620-unit card.
constexpr float MESSAGE_WIDTH = 540.0f;

using Panel = DialogPanel;

}  // namespace

// Whether `onConfirm` is empty decides the whole layout: the number of buttons, where the close
// button stands, its colour and the default key. A confirm caption without a callback therefore
// shows nothing. The confirm button runs `onConfirm` and nothing more, so a callback that should
// leave the overlay has to call CloseDialog itself.
DialogPanel MakeDialogPanel(UIController& ui, Transform& root, std::string name,
                            std::string_view title, std::string_view message,
                            std::string_view closeCaption, std::string_view confirmCaption,
                            glm::vec4 confirmColor, std::function<void()> onConfirm,
                            std::function<void()> onClose) {
    DialogPanel p;
    GameObject& panel = UiStyle::Fill(root, name);
    Image& card = UiStyle::Card(panel.transform(), name + " Card", {{0.0f, 0.0f}, PANEL_SIZE});
    Transform& c = card.transform();
    UiStyle::Text(c, name + " Title", title, UiStyle::HEADING_SIZE * 0.75f,
                  {{0.0f, -80.0f}, {560.0f, 80.0f}, TOP}, UiStyle::TEXT_DARK);
    Label& text = UiStyle::Text(c, name + " Message", message, UiStyle::BODY_SIZE,
                                {{0.0f, 20.0f}, {MESSAGE_WIDTH, 220.0f}}, UiStyle::TEXT_SOFT);
    text.SetWrap(true);
    text.SetAutoSize(UiStyle::SMALL_SIZE * 0.8f, UiStyle::BODY_SIZE);
    text.gameObject().AddComponent<BalancedLines>().BoxWidth = MESSAGE_WIDTH;

    // Has to be read before `onConfirm` is moved into the confirm button. With two buttons the
    // centres stand at -140 and 140, 280 apart, which leaves a gap of 30 between faces 250 wide.
    const bool twoButtons = static_cast<bool>(onConfirm);
    const glm::vec2 buttonSize{250.0f, UiStyle::SMALL_BUTTON.y};
    const float closeX = twoButtons ? -140.0f : 0.0f;
    // The close button turns grey beside a confirm, so that the confirm's colour stands out; alone
    // it takes the primary colour.
    StyledButton close = UiStyle::MakeButton(
        c, name + " Close", closeCaption, {{closeX, 90.0f}, buttonSize, BOTTOM},
        twoButtons ? UiStyle::MUTED : UiStyle::PRIMARY,
        onClose ? std::move(onClose) : UiStyle::Call(ui, [](UIController& u) { u.CloseDialog(); }));
    // Escape leaves without acting; Enter and Space confirm (unless ConfirmOnlyOnPurpose), or
    // close a message.
    DialogButtons& keys = panel.AddComponent<DialogButtons>();
    keys.CancelButton = close.button;
    keys.DefaultButton = close.button;
    if (twoButtons) {
        keys.DefaultButton = UiStyle::MakeButton(c, name + " Confirm", confirmCaption,
                                                 {{140.0f, 90.0f}, buttonSize, BOTTOM},
                                                 confirmColor, std::move(onConfirm))
                                 .button;
    }
    // Plain pointers to objects in the scene; copying the struct makes no second panel.
    p.object = &panel;
    p.message = &text;
    p.card = &c;
    panel.SetActive(false);
    return p;
}

// Expects a panel whose `object` is set, as MakeDialogPanel returns it. On a panel with one button
// nothing changes, because both keys already press the close button.
void ConfirmOnlyOnPurpose(const DialogPanel& panel) {
    if (DialogButtons* keys = panel.object->GetComponent<DialogButtons>()) {
        keys->DefaultButton = keys->CancelButton;
    }
}

// Builds the overlay from the outside in: root, backdrop, a node for the panels, then the panels
// themselves. The dialog controller on the root is then given the panels and the labels whose text
// changes, and `ui` gets the root.
void BuildDialogOverlay(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& root = UiStyle::Fill(canvas, "PopUp Dialog");
    // The backdrop covers the screen from the moment the overlay opens; the panels pop in.
    ScreenPanel& overlay = root.AddComponent<ScreenPanel>();
    overlay.Backdrop = &UiStyle::Backdrop(root.transform(), "Dialog Backdrop");
    // Made after the backdrop, so the cards are drawn above it.
    GameObject& panels = UiStyle::Fill(root.transform(), "Dialog Panels");
    overlay.Content = &panels;
    Transform& r = panels.transform();
    PopUpDialogController& dialogs = root.AddComponent<PopUpDialogController>();

    // Confirmations that leave nothing to read afterwards also close the overlay; buying and
    // unlocking put their outcome into the same overlay instead.
    Panel abandon = MakeDialogPanel(ui, r, "Abandon Dialog", "LEAVE THIS RUN?",
                                    "Your score in this run will be lost.", "STAY", "LEAVE",
                                    UiStyle::DANGER, UiStyle::Call(ui, [](UIController& u) {
                                        u.CloseDialog();
                                        u.OpenScene(0);
                                    }));
    Panel restart = MakeDialogPanel(
        ui, r, "Restart Dialog", "RESTART?", "Start this run over from the ground floor.", "CANCEL",
        "RESTART", UiStyle::PRIMARY, UiStyle::Call(ui, [](UIController& u) {
            // The callback makes no scene call of its own; once the overlay is closed, everything
            // further hangs on ShowInterstitialAd.
            u.CloseDialog();
            u.ShowInterstitialAd();
        }));
    Panel ad = MakeDialogPanel(
        ui, r, "Ad Dialog", "FREE COINS", "WATCH AN AD TO EARN COINS?", "LATER", "GET",
        UiStyle::SUCCESS, UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Ad); }));
    Panel rate = MakeDialogPanel(ui, r, "Rate Dialog", "ENJOYING HIGHRISE?",
                                 "Tell others what you think: rate the game in the store.", "LATER",
                                 "RATE", UiStyle::WARNING, UiStyle::Call(ui, [](UIController& u) {
                                     u.RateUs();
                                     u.CloseDialog();
                                 }));
    // Built with no text and no confirm: the message is filled in later through
    // GenericDialogMessage, and OK just closes the overlay.
    Panel generic = MakeDialogPanel(ui, r, "Generic Dialog", "HIGHRISE", "", "OK");
    // The empty message is written later through BuyDialogMessage. The callback does not close the
    // overlay, so it stays up for the outcome.
    Panel buy =
        MakeDialogPanel(ui, r, "Buy Dialog", "NEW SKIN", "", "CANCEL", "BUY", UiStyle::WARNING,
                        UiStyle::Call(ui, [](UIController& u) { u.BuySkin(); }));
    Panel quit =
        MakeDialogPanel(ui, r, "Quit Dialog", "QUIT GAME?", "Your tower will wait for you.",
                        "CANCEL", "QUIT", UiStyle::DANGER, UiStyle::Call(ui, [](UIController& u) {
                            u.CloseDialog();
                            u.QuitGame();
                        }));
    Panel chancesUsed =
        MakeDialogPanel(ui, r, "Chances Used Dialog", "NO COINS LEFT",
                        "All three coin rewards of today are used. New ones in:", "OK");
    // The message moves up to make room for the countdown to the next day's rewards.
    chancesUsed.message->rectTransform().SetAnchoredPosition({0.0f, 60.0f});
    // Keeps the width of MESSAGE_WIDTH, which BalancedLines on this label still uses. At y 60 and
    // 150 high the message ends at -15, and the countdown, 70 high around -70, begins at -35, so
    // 20 units stay free between them. At the usual place and height the two would overlap.
    chancesUsed.message->rectTransform().SetSizeDelta({540.0f, 150.0f});
    Label& countdown = UiStyle::Text(*chancesUsed.card, "Chances Used Countdown", "",
                                     UiStyle::HEADING_SIZE * 0.75f,
                                     {{0.0f, -70.0f}, {400.0f, 70.0f}}, UiStyle::PRIMARY);
    countdown.gameObject().AddComponent<AdCoinCooldown>();
    Panel unlock = MakeDialogPanel(ui, r, "Unlock Mode Dialog", "NEW MODE", "", "CANCEL", "UNLOCK",
                                   UiStyle::SUCCESS,
                                   UiStyle::Call(ui, [](UIController& u) { u.UnlockMode(); }));

    // The buy, unlock and free-coins questions are left out, so Enter and Space still confirm
    // those.
    for (const Panel* p : {&abandon, &restart, &rate, &quit}) {
        ConfirmOnlyOnPurpose(*p);
    }

    // The questions with a price stay on one line, shrinking for long names.
    for (Label* question : {buy.message, unlock.message}) {
        // Overrides the wrapping MakeDialogPanel switched on, so it has to come after the panels
        // are made; the auto size set there does the shrinking.
        question->SetWrap(false);
        question->SetColor(UiStyle::TEXT_DARK);
    }
    // The texts the game writes are set without the blank they keep before "?".
    for (Label* written : {buy.message, unlock.message, ad.message}) {
        written->SetDisplayForm(DialogText::Tight);
    }

    dialogs.AbandonDialog = abandon.object;
    dialogs.RestartDialog = restart.object;
    dialogs.AdDialog = ad.object;
    dialogs.RateDialog = rate.object;
    dialogs.GenericDialog = generic.object;
    dialogs.BuyDialog = buy.object;
    dialogs.QuitDialog = quit.object;
    dialogs.ChancesUsedDialog = chancesUsed.object;
    dialogs.UnlockModeDialog = unlock.object;
    // Labels are handed over for these four panels; the other panels made here keep the message
    // they were built with.
    dialogs.GenericDialogMessage = generic.message;
    dialogs.BuyDialogMessage = buy.message;
    dialogs.AdDialogMessage = ad.message;
    dialogs.UnlockModeDialogMessage = unlock.message;
    BuildSettingsPanels(ui, dialogs, r);

    ui.PopUpDialogRoot = &root;
    // The root and each panel made here start hidden separately, so showing a dialog takes both:
    // the root has to be active and so does the panel in it.
    root.SetActive(false);
}

}  // namespace hr
