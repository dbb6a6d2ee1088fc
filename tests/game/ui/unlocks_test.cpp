/*
 * Buys game modes through the dialogs a player sees and checks the coins, the list of active modes
 * and the home buttons. ConfirmUnlockMode opens a refusal or a confirm panel, depending on the
 * balance, and coins are spent only once the panel is confirmed. The active list holds mode ids as
 * strings and starts with "0", the mode open from the outset.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/core/game_controller.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

using test::ScreensWorld;
using test::Shown;
using test::TextOf;

using Modes = std::vector<std::string>;

class UnlockTest : public ::testing::Test {
protected:
    GameController& gc() { return w.controller(); }
    UIController& ui() { return w.ui(); }
    Modes Active() { return GameServices::Instance()->GetActiveModes(); }
    // Prices and names come from the mode data, so the tests follow when those change.
    int Cost(int modeId) { return gc().GetModeData(modeId)->ModeUnlockCost; }
    std::string Name(int modeId) { return gc().GetModeData(modeId)->ModeName; }
    // Asks for the unlock and confirms it on the panel.
    void Unlock(int modeId) {
        ui().ConfirmUnlockMode(static_cast<GameMode>(modeId));
        // The panel gets 0.6 s to open before it is pressed.
        w.StepSeconds(0.6);
        w.Click("Unlock Mode Dialog Confirm");
        // Confirming leaves the outcome in the same overlay, so it is closed and given 0.3 s to go
        // before another unlock.
        ui().CloseDialog();
        w.StepSeconds(0.3);
    }
    ScreensWorld w;
};

TEST_F(UnlockTest, TooFewCoinsUnlockNothing) {
    // One coin short is the nearest balance that must be refused; the next test takes the exact
    // price.
    gc().SetMyCoins(Cost(2) - 1);
    ui().ConfirmUnlockMode(GameMode::Pro);
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(ui().PopUpDialogRoot));
    EXPECT_TRUE(Shown(d.GenericDialog));
    EXPECT_FALSE(Shown(d.UnlockModeDialog));
    EXPECT_EQ(TextOf(d.GenericDialogMessage), "NOT ENOUGH COINS");
    // The refused mode is still recorded as the selected one.
    ASSERT_TRUE(gc().SelectedMode.has_value());
    EXPECT_EQ(gc().SelectedMode->ModeId, 2);
    w.StepSeconds(0.6);
    w.Click("Generic Dialog Close");
    EXPECT_EQ(Active(), Modes{"0"});
    EXPECT_EQ(gc().MyCoins(), Cost(2) - 1);
    EXPECT_TRUE(Shown(ui().Home.ProModeInActiveButton));
    EXPECT_FALSE(Shown(ui().Home.ProModeActiveButton));
}

TEST_F(UnlockTest, ExactlyTheCostUnlocksAndLeavesNothing) {
    // A balance equal to the price must be enough, and it leaves 0 coins.
    gc().SetMyCoins(Cost(2));
    ui().ConfirmUnlockMode(GameMode::Pro);
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(d.UnlockModeDialog));
    EXPECT_EQ(TextOf(d.UnlockModeDialogMessage),
              "UNLOCK " + Name(2) + " FOR <sprite=0>" + std::to_string(Cost(2)) + " ?");
    w.StepSeconds(0.6);
    w.Click("Unlock Mode Dialog Confirm");
    EXPECT_TRUE(Shown(ui().PopUpDialogRoot)) << "the outcome shows in the same overlay";
    EXPECT_TRUE(Shown(d.GenericDialog));
    EXPECT_FALSE(Shown(d.UnlockModeDialog));
    EXPECT_EQ(TextOf(d.GenericDialogMessage), Name(2) + " Unlocked");
    EXPECT_EQ(gc().MyCoins(), 0);
    EXPECT_EQ(Active(), (Modes{"0", "2"}));
    // The home screen below switches at once.
    EXPECT_TRUE(Shown(ui().Home.ProModeActiveButton));
    EXPECT_FALSE(Shown(ui().Home.ProModeInActiveButton));
    EXPECT_EQ(TextOf(ui().Home.HomeCoins), "<sprite=0> 0");
}

TEST_F(UnlockTest, FlipAloneLeavesProAndTimerLocked) {
    // Each mode has its own pair of buttons, and buying mode 1 may switch only the Flip pair.
    gc().SetMyCoins(Cost(1));
    Unlock(1);
    EXPECT_EQ(Active(), (Modes{"0", "1"}));
    EXPECT_TRUE(Shown(ui().Home.FlipModeActiveButton));
    EXPECT_FALSE(Shown(ui().Home.FlipModeInActiveButton));
    EXPECT_FALSE(Shown(ui().Home.ProModeActiveButton));
    EXPECT_TRUE(Shown(ui().Home.ProModeInActiveButton));
    EXPECT_FALSE(Shown(ui().Home.TimerModeActiveButton));
    EXPECT_TRUE(Shown(ui().Home.TimerModeInActiveButton));
}

TEST_F(UnlockTest, TheActiveListKeepsTheOrderOfPurchaseAcrossAReload) {
    // The coins match the three prices exactly, so the balance ends at 0 only if each mode is
    // charged once.
    gc().SetMyCoins(Cost(3) + Cost(1) + Cost(2));
    // Buying out of numeric order tells the two orders apart: a sorted list would read 0, 1, 2, 3
    // instead of 0, 3, 1, 2.
    Unlock(3);
    Unlock(1);
    Unlock(2);
    EXPECT_EQ(Active(), (Modes{"0", "3", "1", "2"}));
    EXPECT_EQ(gc().MyCoins(), 0);

    // The reloaded home screen shows all three as active.
    ui().OpenScene(0);
    // The calls to ui() below find the new scene's controller, so they read its buttons and not
    // the old ones.
    w.WaitForReload();
    EXPECT_TRUE(Shown(ui().Home.FlipModeActiveButton));
    EXPECT_TRUE(Shown(ui().Home.ProModeActiveButton));
    EXPECT_TRUE(Shown(ui().Home.TimerModeActiveButton));
    EXPECT_FALSE(Shown(ui().Home.TimerModeInActiveButton));
}

}  // namespace
}  // namespace hr
