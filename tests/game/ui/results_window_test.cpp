/*
 * Renders the game's dialogs, second-chance offer and result screen into real pictures and judges
 * them by their pixels. Every test drives a headless-style world through its controllers, then
 * lets the fixture's window run some frames and hand back the last one as a texture. Rectangles
 * taken from the live UI objects are mapped from canvas to screen units to choose which pixels to
 * look at. Taking a picture also moves game time forward, so the seconds passed to each shot are
 * part of a test's timing. The pictures are saved as PNG files as well, for a look by eye.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/services/share_screenshot.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_window.h"
#include "tests/game/screens_world.h"

namespace hr {
namespace {

using Rgba = glm::u8vec4;

// Pixels of a screen-space rectangle (canvas units) that are near-white, and those that are
// clearly not (text, buttons).
struct Census {
    int white = 0;
    int other = 0;
    // Counts every pixel visited, so it can exceed white + other: a light grey such as (220, 220,
    // 220) falls in neither group.
    int total = 0;
};

// Leaves out a 2-pixel border, which keeps blended edge pixels from counting. A pixel is white
// when all three channels are above 240, and other when any one is below 200: (250, 250, 190) is
// other because of its blue. A rectangle under about 4 pixels wide or high gives a total of 0, and
// then the callers' strict comparisons fail instead of passing on nothing.
Census Count(const Texture2D& shot, const UiRect& canvasRect) {
    Census c;
    const glm::vec2 lo = Canvas::CanvasToScreen(canvasRect.min);
    const glm::vec2 hi = Canvas::CanvasToScreen(canvasRect.Max());
    for (int y = static_cast<int>(lo.y) + 2; y < static_cast<int>(hi.y) - 2; ++y) {
        for (int x = static_cast<int>(lo.x) + 2; x < static_cast<int>(hi.x) - 2; ++x) {
            const Rgba p = shot.GetPixel(x, y);
            ++c.total;
            if (p.r > 240 && p.g > 240 && p.b > 240) {
                ++c.white;
            } else if (p.r < 200 || p.g < 200 || p.b < 200) {
                ++c.other;
            }
        }
    }
    return c;
}

// The byte channels are promoted to int before they are added, so white sums to 765 without
// wrapping and gives 255.
float Brightness(Rgba p) {
    return (p.r + p.g + p.b) / 3.0f;
}

class ResultsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<test::GameWindow>(w);
        // A fatal failure here makes GoogleTest skip the test body, so no test draws through a
        // window that failed to open.
        ASSERT_TRUE(window->Ok()) << window->Error();
    }
    void TearDown() override { window.reset(); }

    // Runs `seconds` of frames through the window and saves the last one.
    TexturePtr Shot(const std::string& name, double seconds = 0.7) {
        // Seconds become whole frames at 60 per second, plus one: 0.5 gives 31 frames. Even a
        // duration of 0 therefore draws a picture.
        TexturePtr shot = window->Frames(static_cast<int>(seconds * 60.0) + 1);
        EXPECT_TRUE(shot);
        if (shot) {
            // The tests name fixed pixels such as (10, 950) and (531, 951), which are corners only
            // at this size.
            EXPECT_EQ(shot->Width(), 540);
            EXPECT_EQ(shot->Height(), 960);
            EXPECT_TRUE(test::SaveShot(*shot, std::string(OUT_DIR) + "/" + name + ".png"));
        }
        // May be null. ASSERT macros cannot be used in a function that returns a value, so each
        // caller asserts the result before reading pixels.
        return shot;
    }

    // The card of the shown panel: white with text and buttons on it.
    void ExpectCard(const Texture2D& shot, const ObjectRef<GameObject>& panel) {
        ASSERT_GT(panel->transform().ChildCount(), 0);
        // Relies on the card being the panel's first child; a sibling put before it would be
        // measured instead.
        RectTransform* card =
            panel->transform().GetChild(0).gameObject().GetComponent<RectTransform>();
        ASSERT_NE(card, nullptr);
        const Census c = Count(shot, card->WorldRect());
        // For a card of 100,000 counted pixels, more than 50,000 must be white and more than 5,000
        // clearly not white.
        EXPECT_GT(c.white, c.total / 2) << panel->Name() << ": a white card";
        EXPECT_GT(c.other, c.total / 20) << panel->Name() << ": text and buttons on it";
    }

    static constexpr const char* OUT_DIR = "screens";
    test::ScreensWorld w;
    std::unique_ptr<test::GameWindow> window;  // goes before the world it draws
};

TEST_F(ResultsWindowTest, EveryDialogPanelDrawsItsCardOverADarkenedScreen) {
    TexturePtr home = Shot("home_under_dialogs", 0.2);
    ASSERT_TRUE(home);
    // Taken before any dialog opens, near a corner that no card covers, so later changes there
    // come from the backdrop.
    const Rgba cornerBefore = home->GetPixel(10, 950);

    UIController& ui = w.ui();
    PopUpDialogController& d = w.dialogs();
    const struct {
        DialogId id;
        const char* name;
        ObjectRef<GameObject> panel;
    } table[] = {{DialogId::Abandon, "dialog_abandon", d.AbandonDialog},
                 {DialogId::Restart, "dialog_restart", d.RestartDialog},
                 {DialogId::Rate, "dialog_rate", d.RateDialog},
                 {DialogId::Buy, "dialog_buy", d.BuyDialog},
                 {DialogId::Quit, "dialog_quit", d.QuitDialog},
                 {DialogId::ChancesUsed, "dialog_chances_used", d.ChancesUsedDialog},
                 {DialogId::UnlockMode, "dialog_unlock", d.UnlockModeDialog},
                 {DialogId::Ad, "dialog_ad", d.AdDialog}};
    // No purchase is under way here, so the messages are written straight into the labels.
    d.BuyDialogMessage->SetText("BUY HARBOUR FOR <sprite=0>250 ?");
    d.UnlockModeDialogMessage->SetText("UNLOCK PRO FOR <sprite=0>500 ?");
    d.AdDialogMessage->SetText("WATCH AN AD TO EARN COINS? (1/3)");
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ui.ShowDialog(row.id);
        d.ShowDialog(row.id);  // the coin offer panel itself, which the game never shows
        TexturePtr shot = Shot(row.name);
        ASSERT_TRUE(shot);
        ExpectCard(*shot, row.panel);
        EXPECT_LT(Brightness(shot->GetPixel(10, 950)), Brightness(cornerBefore) * 0.8f)
            << "the backdrop darkens the screen below";
        // Closes without waiting for a closing motion, so the next panel starts from a clear
        // screen.
        ui.CloseDialogImmediately();
    }

    ui.ShowDialog(DialogId::Ad);  // the coin request: the bonus message in the generic panel
    TexturePtr bonus = Shot("dialog_generic_bonus");
    ASSERT_TRUE(bonus);
    ExpectCard(*bonus, d.GenericDialog);
    ui.CloseDialogImmediately();

    // The outcome of an unlock, and a notice with a file's name in it.
    GameController& gc = w.controller();
    gc.SelectedMode = gc.GetModeData(1);
    // The mode must be selected first, as its cost is read here. The balance is exactly the price,
    // just enough for the unlock.
    gc.SetMyCoins(gc.SelectedMode->ModeUnlockCost);
    ui.ShowDialog(DialogId::UnlockMode);
    ui.UnlockMode();
    TexturePtr unlocked = Shot("dialog_generic_unlocked");
    ASSERT_TRUE(unlocked);
    ExpectCard(*unlocked, d.GenericDialog);
    ui.CloseDialogImmediately();
    ui.ShowMessage(
        "A saved game that could not be read was kept as "
        "/home/player/.local/share/highrise/cloud/stackgame02.unreadable-2024-05-01.");
    TexturePtr notice = Shot("dialog_generic_notice");
    ASSERT_TRUE(notice);
    ExpectCard(*notice, d.GenericDialog);
}

// The offer's backdrop darkens the whole screen from its first frame, while the card pops in.
TEST_F(ResultsWindowTest, TheSecondChanceOfferPopsInOverTheWholeScreen) {
    w.StartRun(GameMode::Classic);
    w.MissDrop();
    // The miss is followed by a pause before the offer comes. The 1.5 s here and the 0.3 s of the
    // next picture must both fit inside it, or the reference picture would already be darkened.
    w.StepSeconds(1.5);
    TexturePtr before = Shot("second_chance_before", 0.3);
    ASSERT_TRUE(before);
    ASSERT_FALSE(test::Shown(w.ui().SecondChance.SecondChanceUIRoot));
    ASSERT_TRUE(w.StepUntil([&] { return test::Shown(w.ui().SecondChance.SecondChanceUIRoot); }));
    // Only 8 frames, to catch the card before it reaches full size.
    TexturePtr mid = Shot("second_chance_popping", 0.12);
    ASSERT_TRUE(mid);
    for (const glm::ivec2 corner :
         {glm::ivec2(8, 8), glm::ivec2(531, 8), glm::ivec2(8, 951), glm::ivec2(531, 951)}) {
        // The backdrop is still fading in, so the limit is mild: a corner at 100 must drop below
        // 93.
        EXPECT_LT(Brightness(mid->GetPixel(corner.x, corner.y)),
                  Brightness(before->GetPixel(corner.x, corner.y)) * 0.93f)
            << "corner " << corner.x << "," << corner.y << " is under the backdrop";
    }
    const float scale = test::PopScale(w.ui().SecondChance.SecondChanceUIRoot);
    EXPECT_GT(scale, 0.05f);
    EXPECT_LT(scale, 1.0f) << "the card is still popping";
    TexturePtr settled = Shot("second_chance_settled", 0.6);
    ASSERT_TRUE(settled);
    EXPECT_LT(Brightness(settled->GetPixel(8, 8)), Brightness(mid->GetPixel(8, 8)))
        << "the backdrop has faded fully in";
}

// The result screen as the shared picture shows it, with its mark.
TEST_F(ResultsWindowTest, TheSharedPicturesMarkSitsClearOfTheResultScreen) {
    w.StartRun(GameMode::Classic);
    // With no second chance left, the miss leads straight to the result screen.
    w.classic().SecondChanceCount = 0;
    w.MissDrop();
    ASSERT_TRUE(test::Shown(w.ui().Result.ResultUIRoot));
    GameObject& mark =
        *GameObject::Find("Share Screenshot")->GetComponent<ShareScreenshot>()->OnScreenWatermark;
    mark.SetActive(true);  // as it is while the picture is taken
    TexturePtr shot = Shot("result_shared", 3.5);
    ASSERT_TRUE(shot);
    // Only the mark's own rectangle is counted, so the rest of the result screen cannot satisfy
    // the check.
    const Census c = Count(*shot, mark.GetComponent<RectTransform>()->WorldRect());
    EXPECT_GT(c.other, 200) << "the mark is drawn";
}

TEST_F(ResultsWindowTest, TheSecondChanceOfferAndTheResultScreen) {
    w.StartRun(GameMode::Classic);
    w.MissDrop();
    w.StepSeconds(2.1);
    ASSERT_TRUE(test::Shown(w.ui().SecondChance.SecondChanceUIRoot));
    TexturePtr offer = Shot("second_chance", 1.5);  // the ring has lost a bit under a third
    ASSERT_TRUE(offer);
    // The card is the second child here, unlike in the dialog panels, where it is the first.
    GameObject& card = w.ui().SecondChance.SecondChanceUIRoot->transform().GetChild(1).gameObject();
    const Census c = Count(*offer, card.GetComponent<RectTransform>()->WorldRect());
    EXPECT_GT(c.white, c.total / 3);
    EXPECT_GT(c.other, c.total / 20);

    // Must be set before the click, because giving up ends the run and pays out this amount.
    w.controller().CurrentCoins = 12;
    w.Click("Give Up Button");
    ASSERT_TRUE(test::Shown(w.ui().Result.ResultUIRoot));
    // Before the counts: the old balance and the run's coins in green beside it.
    TexturePtr payout = Shot("result_payout", 0.9);
    ASSERT_TRUE(payout);
    const UiRect added = w.ui().Result.ResultAddedCoins->rectTransform().WorldRect();
    int green = 0;
    const glm::vec2 lo = Canvas::CanvasToScreen(added.min);
    const glm::vec2 hi = Canvas::CanvasToScreen(added.Max());
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y) {
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
            const Rgba p = payout->GetPixel(x, y);
            // Something like (60, 200, 80) counts as green; white text fails on its red channel.
            green += p.g > 150 && p.r < 120 && p.b < 150 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 50) << "the +12 is drawn";

    // Together with the 0.9 s of the payout picture this makes 3.5 s, past the one-second wait and
    // the two-second count.
    TexturePtr result = Shot("result", 2.6);  // after the counts
    ASSERT_TRUE(result);
    const Census main =
        Count(*result, w.ui().Result.MainResult->GetComponent<RectTransform>()->WorldRect());
    EXPECT_GT(main.other, main.total / 20) << "score, best and buttons";
    // The banner is drawn at full width in its own colour.
    const UiRect banner = w.ui().Result.ResultBanner->GetComponent<RectTransform>()->WorldRect();
    // Samples 20 canvas units in from the left end at mid-height, a spot the banner covers only
    // once it has its full width.
    const glm::vec2 edge = Canvas::CanvasToScreen({banner.min.x + 20.0f, banner.Center().y});
    const Rgba p = result->GetPixel(static_cast<int>(edge.x), static_cast<int>(edge.y));
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.b, 120) << "the banner's warm colour reaches its left end";
}

TEST_F(ResultsWindowTest, ANewBestEndsOnAGoldRibbonWithStarsAroundIt) {
    w.StartRun(GameMode::Classic);
    GameController& gc = w.controller();
    gc.SetCurrentScore(6);
    gc.SetCurrentBestScore(6);  // as the engine stores a beaten best before it reports
    // The state is set before the failure is reported, the same order in which the engines end a
    // run.
    gc.CurrentState = GameState::EndGame;
    gc.StackFailed();
    ASSERT_TRUE(w.ui().IsNewBest());
    TexturePtr shot = Shot("result_new_best", 0.5);  // the banner has landed, the stars fly
    ASSERT_TRUE(shot);
    const UiRect banner = w.ui().Result.ResultBanner->GetComponent<RectTransform>()->WorldRect();
    const glm::vec2 edge = Canvas::CanvasToScreen({banner.min.x + 20.0f, banner.Center().y});
    const Rgba p = shot->GetPixel(static_cast<int>(edge.x), static_cast<int>(edge.y));
    EXPECT_GT(p.r, 220);
    // Green separates the two ribbons: (255, 200, 60) passes as gold, while a red such as (230,
    // 90, 70) does not.
    EXPECT_GT(p.g, 150);
    EXPECT_LT(p.b, 90) << "gold, not the warm red of GAME OVER";
    // Above the banner, between it and the top of the screen: stars over the scene.
    const UiRect above{{banner.min.x, banner.Max().y}, {banner.size.x, 160.0f}};
    int bright = 0;
    const glm::vec2 lo = Canvas::CanvasToScreen(above.min);
    const glm::vec2 hi = Canvas::CanvasToScreen(above.Max());
    // Taking the smaller and larger y keeps the loop from being empty whichever corner maps higher
    // on the screen.
    for (int y = static_cast<int>(std::min(lo.y, hi.y)); y < static_cast<int>(std::max(lo.y, hi.y));
         ++y) {
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
            const Rgba q = shot->GetPixel(x, y);
            // The low blue limit keeps near-white pixels of the scene from being taken for stars.
            bright += q.r > 230 && q.g > 160 && q.b < 110 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 200) << "gold stars above the ribbon";
}

}  // namespace
}  // namespace hr
