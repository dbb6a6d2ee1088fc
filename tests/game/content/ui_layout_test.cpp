// Where the screens put their parts and how their texts are set: what must not overlap, crowd
// or break badly, measured on the laid-out rectangles of the real scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/services/share_screenshot.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// The object must carry a RectTransform, because the result is dereferenced without a check. All
// measurements below are in these world rectangles, so parts with different parents can be
// compared.
UiRect RectOf(const GameObject& object) {
    return object.GetComponent<RectTransform>()->WorldRect();
}

// The comparisons are strict, so rectangles that only share an edge do not count as overlapping:
// spans 0 to 10 and 10 to 20 give 10 < 10, which is false.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

// The rectangle of a label's text as drawn: its block, aligned in its box.
UiRect TextRect(Label& label) {
    const UiRect box = RectOf(label.gameObject());
    const glm::vec2 size = label.TextSize();
    // Any alignment other than Left is measured as centred. In a box from 100 to 300, a text 80
    // wide starts at 100 when left-aligned and at 200 - 40 = 160 otherwise. Vertically the block
    // is taken as centred in both cases.
    const float x = label.HorizontalAlignment() == HorizontalAlign::Left
                        ? box.min.x
                        : box.Center().x - size.x * 0.5f;
    return {{x, box.Center().y - size.y * 0.5f}, size};
}

// What the label draws: its runs' text, icons as "#".
std::string Drawn(const Label& label) {
    std::string out;
    // Runs are what remains after the label has processed its text, so they can differ from Text()
    // in capitals, tags and blanks. The last test here relies on that difference.
    for (const TextRun& run : label.Runs()) {
        out += run.kind == TextRun::Kind::Text ? run.text : "#";
    }
    return out;
}

TEST(UiLayoutTest, TheTimerClockKeepsClearOfTheBannerAndTheComboPopUp) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Timer);
    // Nearly all the time is taken away, so the clock runs out within the next frames and the
    // banner comes up through the normal course of the run. The two assertions below make sure
    // that state was reached before anything is measured.
    ui.GameTime = 0.01f;
    w.Step(2);
    w.StepSeconds(0.3);
    ASSERT_TRUE(Shown(ui.InGame.IG_TimesUpLabel));
    ASSERT_EQ(TextOf(ui.InGame.InGameTimerLabel), "0");
    const UiRect clock = TextRect(*ui.InGame.InGameTimerLabel);
    const UiRect bar = RectOf(ui.InGame.InGameTimerBar->gameObject());
    const UiRect banner = RectOf(*ui.InGame.IG_TimesUpLabel);
    EXPECT_FALSE(Overlap(banner, clock)) << "the banner leaves the clock's 0 in view";
    EXPECT_FALSE(Overlap(banner, bar));

    // A combo pop-up at its fullest (1.2 times its size) stays well off the bar.
    UiRect pop = RectOf(*ui.InGame.InGameComboRoot);
    // Growing about the centre takes a shift of a tenth of the size and then the scaling, in this
    // order, since the shift needs the old size. A width of 100 starting at 50 becomes 120
    // starting at 40, and its centre stays at 100.
    pop.min -= pop.size * 0.1f;
    pop.size *= 1.2f;
    EXPECT_LT(pop.Max().y, bar.min.y - 10.0f);
}

TEST(UiLayoutTest, TheSharedPicturesMarkLeavesTheResultScreenClear) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Classic);
    // With no second chance left, the miss leads to the result screen; otherwise the run would
    // stop at the offer and the result root would not be shown.
    w.classic().SecondChanceCount = 0;
    w.MissDrop();
    w.StepSeconds(1.2);
    ASSERT_TRUE(Shown(ui.Result.ResultUIRoot));
    GameObject& mark =
        *GameObject::Find("Share Screenshot")->GetComponent<ShareScreenshot>()->OnScreenWatermark;
    mark.SetActive(true);  // as it is while the picture is taken
    w.Step();
    const UiRect at = TextRect(*mark.GetComponent<Label>());
    EXPECT_FALSE(Overlap(at, RectOf(*ui.Result.ResultBanner))) << "GAME OVER";
    EXPECT_FALSE(
        Overlap(at, RectOf(ui.Result.ResultTotalCoins->transform().Parent()->gameObject())))
        << "the coins";
    for (const char* button : {"Restart Button", "Home Button", "Share Button"}) {
        EXPECT_FALSE(Overlap(at, RectOf(*GameObject::Find(button)))) << button;
    }
}

TEST(UiLayoutTest, TheBootWordsSitInTheMiddleWithTheDotsTrailing) {
    ScreensWorld w;
    Label& text = *w.ui().Boot.BootloaderText;
    text.SetText("loading data");
    const UiRect words = TextRect(text);
    const UiRect screen = RectOf(*w.ui().Boot.BootloaderRoot);
    EXPECT_NEAR(words.Center().x, screen.Center().x, 2.0f);
    text.SetText("loading data...");
    EXPECT_LE(TextRect(text).Max().x, RectOf(text.gameObject()).Max().x) << "the dots fit";
    // Exact equality suits a left-aligned text, which starts at its box's edge whatever its
    // length. A centred one would move left by half the width of the added dots.
    EXPECT_EQ(TextRect(text).min.x, words.min.x) << "and the words do not move";
}

TEST(UiLayoutTest, NoThanksHasRoomInItsButton) {
    ScreensWorld w;
    w.ui().ShowSecondChanceDialog();
    w.StepSeconds(0.6);
    GameObject& button = *GameObject::Find("Give Up Button");
    Label& caption = *button.transform().Find("Caption")->gameObject().GetComponent<Label>();
    const UiRect face = RectOf(button);
    const UiRect text = TextRect(caption);
    // The margin is checked on each side separately, so a caption that is narrow enough but off
    // centre still fails.
    EXPECT_GE(text.min.x - face.min.x, 40.0f);
    EXPECT_GE(face.Max().x - text.Max().x, 40.0f);
}

// The dialogs' messages wrap into lines of even length: none ends with a word alone.
TEST(UiLayoutTest, DialogMessagesBreakIntoEvenLines) {
    ScreensWorld w;
    PopUpDialogController& d = w.dialogs();
    struct Case {
        DialogId id;
        ObjectRef<GameObject> panel;
    };
    const std::vector<Case> cases = {{DialogId::Quit, d.QuitDialog},
                                     {DialogId::Abandon, d.AbandonDialog},
                                     {DialogId::Restart, d.RestartDialog},
                                     {DialogId::Rate, d.RateDialog},
                                     {DialogId::ChancesUsed, d.ChancesUsedDialog}};
    for (const Case& c : cases) {
        w.ui().ShowDialog(c.id);
        w.StepSeconds(0.6);
        // The message is looked up by a naming rule: it sits under the panel's first child and is
        // called after the panel, with " Message" added. Renaming a panel or its message breaks
        // this chain, which has no null checks.
        Label& message = *c.panel->transform()
                              .GetChild(0)
                              .Find(c.panel->Name() + " Message")
                              ->gameObject()
                              .GetComponent<Label>();
        SCOPED_TRACE(message.Text());
        const int lines = message.LineCount();
        // The width of the whole text on one line, scaled from the nominal font size to the one
        // really applied, so that it compares with TextSize. A preferred width of 600 at size 40,
        // applied at 30, gives 450.
        const float all =
            message.PreferredSize().x * message.AppliedFontSize() / message.FontSize();
        // The widest line may exceed the average by 30 percent. For 450 over two lines the limit
        // is 292.5: lines of 240 and 210 pass, while 400 with a lone word of 50 fails.
        EXPECT_LE(message.TextSize().x, all / static_cast<float>(lines) * 1.3f);
        // Each dialog is closed before the next one opens, so every case starts without the
        // previous one on screen.
        w.ui().CloseDialogImmediately();
    }
    // The shared message dialog is held to the same rule with a long file path in its text, a word
    // that offers no blank to break at.
    w.ui().ShowMessage("A saved game that could not be read was kept as /tmp/x/stackgame02.bad.");
    w.Step(2);
    Label& generic = *d.GenericDialogMessage;
    const float all = generic.PreferredSize().x * generic.AppliedFontSize() / generic.FontSize();
    EXPECT_LE(generic.TextSize().x, all / static_cast<float>(generic.LineCount()) * 1.3f);
}

// The messages the game writes show in the interface's capitals and without the blank their
// texts keep before "!" and "?"; the texts themselves stay as written.
TEST(UiLayoutTest, MessagesAreSetInTheInterfacesCapitals) {
    ScreensWorld w;
    PopUpDialogController& d = w.dialogs();
    GameController& gc = w.controller();
    gc.SetMyCoins(100);
    gc.SelectedMode = gc.GetModeData(1);
    w.ui().UnlockMode();
    EXPECT_EQ(d.GenericDialogMessage->Text(), "FLIP Unlocked");
    EXPECT_EQ(Drawn(*d.GenericDialogMessage), "FLIP UNLOCKED");

    w.ui().ShowDialog(DialogId::Ad);
    // The stored text keeps its sprite tag and the blank before "!". Drawn, the tag becomes one
    // icon and that blank goes, while the two blanks after GOT remain.
    EXPECT_EQ(d.GenericDialogMessage->Text(), "YOU GOT  <sprite=0>5 !");
    EXPECT_EQ(Drawn(*d.GenericDialogMessage), "YOU GOT  #5!");

    gc.SetMyCoins(1000);
    // The selection from the first part is cleared, so the mode named in the question has to come
    // from the argument.
    gc.SelectedMode = std::nullopt;
    w.ui().ConfirmUnlockMode(GameMode::Pro);
    // Name and price are read from the mode's data, so a changed price does not break the test.
    // The name is compared as stored and must therefore already be in capitals.
    EXPECT_EQ(Drawn(*d.UnlockModeDialogMessage),
              "UNLOCK " + gc.GetModeData(2)->ModeName + " FOR #" +
                  std::to_string(gc.GetModeData(2)->ModeUnlockCost) + "?");

    // A notice names a file as it is spelt.
    w.ui().ShowMessage("Kept as /home/Player/a.json.");
    // Paths can be case-sensitive, so the capitals applied to the messages above must not reach a
    // text passed to ShowMessage.
    EXPECT_EQ(Drawn(*d.GenericDialogMessage), "Kept as /home/Player/a.json.");
}

}  // namespace
}  // namespace hr::test
