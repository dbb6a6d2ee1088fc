/*
 * Opens the popup dialogs through UIController, by id or by tapping the screens' buttons, and
 * checks which panel shows, what it says and what closing or confirming does. The panels share one
 * overlay, PopUpDialogRoot, so several tests count the shown panels as well as asking for one. The
 * overlay takes 0.5 s to pop in and 0.25 s to close, and tests step past these times where a click
 * or check depends on them. Coins change in the controller at once, while the labels count up or
 * down later.
 */
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

using test::PopScale;
using test::ScreensWorld;
using test::Shown;
using test::TextOf;

// The list that ShownPanels counts over. A panel left out here would go unnoticed when it shows
// beside another one.
std::vector<ObjectRef<GameObject>> Panels(PopUpDialogController& d) {
    return {d.AdDialog,  d.RateDialog, d.RestartDialog,     d.AbandonDialog,   d.GenericDialog,
            d.BuyDialog, d.QuitDialog, d.ChancesUsedDialog, d.UnlockModeDialog};
}

int ShownPanels(PopUpDialogController& d) {
    int n = 0;
    for (const ObjectRef<GameObject>& p : Panels(d)) {
        n += Shown(p) ? 1 : 0;
    }
    return n;
}

// Reads the number back from the label. The prefix ends in a space here, unlike the shop's
// "<sprite=0>80", and std::stoi throws if no number follows it.
int HomeLabelCoins(UIController& ui) {
    const std::string text = TextOf(ui.Home.HomeCoins);
    const std::string prefix = "<sprite=0> ";
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    return std::stoi(text.substr(prefix.size()));
}

class DialogTest : public ::testing::Test {
protected:
    GameController& gc() { return w.controller(); }
    AdsManager& ads() { return *w.ui().AdManager; }
    ScreensWorld w;
};

TEST_F(DialogTest, CoinRequestShowsTheBonusAndClosingCountsTheHomeLabelUp) {
    const int before = gc().MyCoins();
    ASSERT_EQ(HomeLabelCoins(w.ui()), before);
    // The count is the number of the next reward and starts at 1, hence "(1/3)" in the text and 2
    // after the first grant.
    ASSERT_EQ(ads().AdCoinCount(), 1);

    w.ui().ShowDialog(DialogId::Ad);
    UIController& ui = w.ui();
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(ui.PopUpDialogRoot));
    EXPECT_TRUE(Shown(d.GenericDialog));
    EXPECT_EQ(ShownPanels(d), 1);
    EXPECT_EQ(TextOf(d.GenericDialogMessage), "YOU GOT  <sprite=0>5 !");
    EXPECT_EQ(TextOf(d.AdDialogMessage), "WATCH AN AD TO EARN COINS? (1/3)");
    EXPECT_EQ(gc().MyCoins(), before + 5) << "granted at once";
    EXPECT_EQ(ads().AdCoinCount(), 2);
    // 1 marks a pending count-up of the home label, which runs when the dialog closes; 0 means
    // nothing is pending.
    EXPECT_EQ(ui.DialogCloseActionId(), 1);

    // The overlay pops in over 0.5 s; the home label waits for the message to close.
    w.StepSeconds(0.6);
    EXPECT_NEAR(PopScale(ui.PopUpDialogRoot), 1.0f, 1e-4f);
    EXPECT_EQ(HomeLabelCoins(ui), before);

    w.Click("Generic Dialog Close");
    EXPECT_EQ(ui.DialogCloseActionId(), 0);
    std::vector<int> seen;
    // The label is read before each step, so the first sample still shows the old balance and the
    // last one comes after 19 frames, when the count must be done.
    for (int i = 0; i < 20; ++i) {  // 1/3 s
        seen.push_back(HomeLabelCoins(ui));
        w.Step();
    }
    EXPECT_EQ(seen.front(), before);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [before](int v) {
        return v > before && v < before + 5;
    })) << "it counts, it does not jump";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), before + 5);
    EXPECT_FALSE(Shown(ui.PopUpDialogRoot)) << "closed after its 0.25 s animation";
    EXPECT_EQ(ShownPanels(d), 0);
}

TEST_F(DialogTest, AfterThreeRewardsTheCoinRequestShowsTheChancesUsedPanel) {
    const int before = gc().MyCoins();
    for (int i = 1; i <= 3; ++i) {
        w.ui().ShowDialog(DialogId::Ad);
        EXPECT_EQ(TextOf(w.dialogs().AdDialogMessage),
                  "WATCH AN AD TO EARN COINS? (" + std::to_string(i) + "/3)");
        w.ui().CloseDialog();
        // Longer than the 0.25 s close, so each request starts from a closed overlay.
        w.StepSeconds(0.4);
    }
    ASSERT_EQ(gc().MyCoins(), before + 15);
    // Three grants of 5 coins make 15, and the count has gone from 1 to 4, past the last chance.
    ASSERT_EQ(ads().AdCoinCount(), 4);

    w.ui().ShowDialog(DialogId::Ad);
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(d.ChancesUsedDialog));
    EXPECT_EQ(ShownPanels(d), 1);
    EXPECT_EQ(gc().MyCoins(), before + 15) << "no coins";
    EXPECT_EQ(w.ui().DialogCloseActionId(), 0);
    // The panel counts down to the next day's rewards, as hours:minutes:seconds.
    GameObject* countdown = GameObject::Find("Chances Used Countdown");
    ASSERT_NE(countdown, nullptr);
    const std::string left = countdown->GetComponent<Label>()->Text();
    // regex_match needs the whole text to fit. One or two digits per part are accepted, so both
    // "7:05:09" and "7:5:9" pass.
    EXPECT_TRUE(std::regex_match(left, std::regex(R"(\d{1,2}:\d{1,2}:\d{1,2})"))) << left;
    w.StepSeconds(0.6);
    w.Click("Chances Used Dialog Close");
    w.StepSeconds(0.3);
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
    EXPECT_EQ(HomeLabelCoins(w.ui()), before + 15) << "no count-up for a request that gave nothing";
}

TEST_F(DialogTest, TheCloseActionRunsOnce) {
    const int before = gc().MyCoins();
    w.ui().ShowDialog(DialogId::Ad);
    w.ui().CloseDialog();
    w.StepSeconds(0.4);
    ASSERT_EQ(HomeLabelCoins(w.ui()), before + 5);

    // Opening and closing again counts nothing more.
    w.ui().ShowDialog(DialogId::Quit);
    w.ui().CloseDialog();
    // The second call finds the overlay already closing, and must not run the action again either.
    w.ui().CloseDialog();
    // Checked on each frame, because a repeated count-up could start lower and be back at the same
    // number by the end.
    for (int i = 0; i < 20; ++i) {
        w.Step();
        ASSERT_EQ(HomeLabelCoins(w.ui()), before + 5) << "frame " << i;
    }
    EXPECT_EQ(w.ui().DialogCloseActionId(), 0);
}

TEST_F(DialogTest, AnUnknownIdOpensTheOverlayEmpty) {
    w.ui().ShowDialog(static_cast<DialogId>(9));
    EXPECT_TRUE(Shown(w.ui().PopUpDialogRoot));
    EXPECT_EQ(ShownPanels(w.dialogs()), 0);
    w.StepSeconds(1.0);
    EXPECT_TRUE(Shown(w.ui().PopUpDialogRoot)) << "it stays until closed";
    // No frame is stepped before the next check: this call hides the overlay without the
    // animation.
    w.ui().CloseDialogImmediately();
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
}

TEST_F(DialogTest, EachIdShowsItsPanelAndOpeningAgainRestartsThePopIn) {
    PopUpDialogController& d = w.dialogs();
    const std::vector<std::pair<DialogId, ObjectRef<GameObject>>> table = {
        {DialogId::Abandon, d.AbandonDialog},
        {DialogId::Restart, d.RestartDialog},
        {DialogId::Rate, d.RateDialog},
        {DialogId::Buy, d.BuyDialog},
        {DialogId::Quit, d.QuitDialog},
        {DialogId::ChancesUsed, d.ChancesUsedDialog},
        {DialogId::UnlockMode, d.UnlockModeDialog}};
    // The dialogs are opened one over another without closing, so a count of 1 proves that opening
    // a panel hides the one before.
    for (const auto& [id, panel] : table) {
        SCOPED_TRACE(static_cast<int>(id));
        w.ui().ShowDialog(id);
        EXPECT_TRUE(Shown(panel));
        EXPECT_EQ(ShownPanels(d), 1);
    }
    // A second open while open: a fresh pop-in from 0.001.
    w.ui().ShowDialog(DialogId::Quit);
    w.StepSeconds(0.6);
    w.ui().ShowDialog(DialogId::Quit);
    // Read before any frame runs. After 0.6 s the pop-in was over, so 0.001 can only come from a
    // restart.
    EXPECT_NEAR(PopScale(w.ui().PopUpDialogRoot), 0.001f, 1e-6f);
    EXPECT_TRUE(Shown(d.QuitDialog));
}

TEST_F(DialogTest, OpeningDuringTheCloseAnimationKeepsTheNewDialog) {
    w.ui().ShowDialog(DialogId::Quit);
    w.StepSeconds(0.6);
    w.ui().CloseDialog();
    // Three frames are about 0.05 s into the 0.25 s close. The 0.6 s afterwards run past the
    // moment when that close would have ended and hidden the new dialog.
    w.Step(3);
    w.ui().ShowDialog(DialogId::Restart);
    w.StepSeconds(0.6);
    EXPECT_TRUE(Shown(w.ui().PopUpDialogRoot));
    EXPECT_TRUE(Shown(w.dialogs().RestartDialog));
}

TEST_F(DialogTest, BuyingReplacesTheBuyPanelWithTheOutcomeInTheSameOverlay) {
    gc().SetMyCoins(60);
    BuildingSkin skin;
    skin.SkinId = 3;
    skin.Name = "HARBOUR";
    skin.Price = 60;
    // ConfirmBuySkin takes the skin from here, so it has to be set first.
    gc().SelectedSkinData = skin;

    w.ui().ConfirmBuySkin();
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(d.BuyDialog));
    EXPECT_EQ(TextOf(d.BuyDialogMessage), "BUY HARBOUR FOR <sprite=0>60 ?");
    w.StepSeconds(0.6);
    w.Click("Buy Dialog Confirm");
    EXPECT_TRUE(Shown(w.ui().PopUpDialogRoot)) << "the same overlay stays open";
    EXPECT_FALSE(Shown(d.BuyDialog));
    EXPECT_TRUE(Shown(d.GenericDialog));
    EXPECT_EQ(TextOf(d.GenericDialogMessage), "HARBOUR Unlocked");
    EXPECT_EQ(gc().MyCoins(), 0) << "exactly the price is enough";
    EXPECT_TRUE(GameServices::Instance()->GetSkinsOwnedStatus("3"));

    // Too few coins for the next one.
    skin.SkinId = 4;
    skin.Name = "DESERT";
    gc().SelectedSkinData = skin;
    // The price is still 60 while the balance is 0, so the request ends in a message and not in a
    // buy panel.
    w.ui().ConfirmBuySkin();
    EXPECT_TRUE(Shown(d.GenericDialog));
    EXPECT_EQ(TextOf(d.GenericDialogMessage), "NOT ENOUGH COINS");
    EXPECT_FALSE(GameServices::Instance()->GetSkinsOwnedStatus("4"));
}

TEST_F(DialogTest, TheSkinShopCountsItsLabelDownAfterAPurchase) {
    gc().SetMyCoins(80);
    w.ui().ShowSkinShop();
    EXPECT_EQ(gc().CurrentState, GameState::SkinShop);
    EXPECT_TRUE(Shown(w.ui().SkinShop.SkinShopUIRoot));
    EXPECT_FALSE(Shown(w.ui().Home.HomeUIRoot));
    EXPECT_EQ(TextOf(w.ui().SkinShop.SkinShopCoins), "<sprite=0>80");

    BuildingSkin skin;
    skin.SkinId = 2;
    skin.Name = "NIGHT";
    skin.Price = 80;
    gc().SelectedSkinData = skin;
    w.ui().ConfirmBuySkin();
    w.ui().BuySkin();
    w.StepSeconds(0.25);
    // Half way through the 0.5 s count, so neither the start nor the end value may show.
    const std::string mid = TextOf(w.ui().SkinShop.SkinShopCoins);
    EXPECT_NE(mid, "<sprite=0>80");
    EXPECT_NE(mid, "<sprite=0>0");
    w.StepSeconds(0.3);
    EXPECT_EQ(TextOf(w.ui().SkinShop.SkinShopCoins), "<sprite=0>0");
}

TEST_F(DialogTest, TheScreensOpenTheDialogsOfTheTable) {
    PopUpDialogController& d = w.dialogs();
    w.Click("Free Coins");
    EXPECT_TRUE(Shown(d.GenericDialog)) << "the coin request";
    EXPECT_EQ(TextOf(d.GenericDialogMessage), "YOU GOT  <sprite=0>5 !");
    // A message has no cancel button: once it has popped in, the back key closes it.
    w.StepSeconds(0.6);
    w.input().Back();
    w.Step(2);
    w.StepSeconds(0.5);
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot)) << "the back key closes a message";
    EXPECT_FALSE(Shown(d.QuitDialog)) << "and does not go on to the home screen's quit panel";

    // The back key on the home screen: the quit panel.
    w.input().Back();
    w.Step(2);
    EXPECT_TRUE(Shown(d.QuitDialog));
    // Clears the overlay at once, so that the run starts without a dialog.
    w.ui().CloseDialogImmediately();

    w.StartRun(GameMode::Classic);
    w.Click("Pause Button");
    ASSERT_EQ(gc().CurrentState, GameState::InPause);
    w.StepSeconds(1.1);  // the buttons have risen into place
    w.Click("Restart");
    EXPECT_TRUE(Shown(d.RestartDialog));
    w.StepSeconds(0.6);
    w.Click("Restart Dialog Close");
    w.StepSeconds(0.3);
    EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));
    w.Click("Home");
    EXPECT_TRUE(Shown(d.AbandonDialog));
    EXPECT_EQ(gc().CurrentState, GameState::InPause) << "the overlay leaves the state alone";
}

// The confirm buttons that leave nothing to read close the overlay as they act.
TEST(DialogConfirmTest, RateQuitAndAbandonAct) {
    // Declared outside the block so that it outlives the world that opens the page.
    test::UrlRecorder pages;
    {
        // The block ends this world before the second one is built.
        ScreensWorld w;
        w.ui().RateUrl = "https://store.example/highrise";
        w.ui().ShowDialog(DialogId::Rate);
        w.StepSeconds(0.6);
        w.Click("Rate Dialog Confirm");
        EXPECT_EQ(pages.opened, std::vector<std::string>{"https://store.example/highrise"});
        EXPECT_EQ(w.controller().RateStatus(), 1);
        w.StepSeconds(0.3);
        EXPECT_FALSE(Shown(w.ui().PopUpDialogRoot));

        w.ui().ShowDialog(DialogId::Quit);
        w.StepSeconds(0.6);
        w.Tap(glm::vec2(0.0f));  // the backdrop takes it; nothing closes
        w.Step(2);
        EXPECT_TRUE(Shown(w.dialogs().QuitDialog));
        w.Click("Quit Dialog Confirm");
        // Quitting is only a request on the world, so the test can go on after it.
        EXPECT_TRUE(w.world().QuitRequested());
    }

    ScreensWorld w;
    w.StartRun(GameMode::Classic);
    w.ui().ShowDialog(DialogId::Abandon);
    w.StepSeconds(0.6);
    // Taken before the click, so the check sees one load more whatever the count was.
    const auto loads = w.world().SceneLoadCount();
    w.Click("Abandon Dialog Confirm");
    w.WaitForReload();
    EXPECT_EQ(w.world().SceneLoadCount(), loads + 1);
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);
    EXPECT_TRUE(Shown(w.ui().Home.HomeUIRoot));
    // The reload must land on the home screen without showing the boot screen again.
    EXPECT_FALSE(Shown(w.ui().Boot.BootloaderRoot));
}

}  // namespace
}  // namespace hr
