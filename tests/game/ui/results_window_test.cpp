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
    int total = 0;
};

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

float Brightness(Rgba p) {
    return (p.r + p.g + p.b) / 3.0f;
}

class ResultsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<test::GameWindow>(w);
        ASSERT_TRUE(window->Ok()) << window->Error();
    }
    void TearDown() override { window.reset(); }

    // Runs `seconds` of frames through the window and saves the last one.
    TexturePtr Shot(const std::string& name, double seconds = 0.7) {
        TexturePtr shot = window->Frames(static_cast<int>(seconds * 60.0) + 1);
        EXPECT_TRUE(shot);
        if (shot) {
            EXPECT_EQ(shot->Width(), 540);
            EXPECT_EQ(shot->Height(), 960);
            EXPECT_TRUE(test::SaveShot(*shot, std::string(OUT_DIR) + "/" + name + ".png"));
        }
        return shot;
    }

    // The card of the shown panel: white with text and buttons on it.
    void ExpectCard(const Texture2D& shot, const ObjectRef<GameObject>& panel) {
        ASSERT_GT(panel->transform().ChildCount(), 0);
        RectTransform* card =
            panel->transform().GetChild(0).gameObject().GetComponent<RectTransform>();
        ASSERT_NE(card, nullptr);
        const Census c = Count(shot, card->WorldRect());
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
    const Rgba cornerBefore = home->GetPixel(10, 950);

    UIController& ui = w.ui();
    PopUpDialogController& d = w.dialogs();
    const struct {
        int id;
        const char* name;
        ObjectRef<GameObject> panel;
    } table[] = {
        {0, "dialog_abandon", d.AbandonDialog},   {1, "dialog_restart", d.RestartDialog},
        {3, "dialog_rate", d.RateDialog},         {4, "dialog_buy", d.BuyDialog},
        {5, "dialog_quit", d.QuitDialog},         {6, "dialog_chances_used", d.ChancesUsedDialog},
        {7, "dialog_unlock", d.UnlockModeDialog}, {2, "dialog_ad", d.AdDialog}};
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
        ui.CloseDialogImmediately();
    }

    ui.ShowDialog(2);  // the coin request: the bonus message in the generic panel
    TexturePtr bonus = Shot("dialog_generic_bonus");
    ASSERT_TRUE(bonus);
    ExpectCard(*bonus, d.GenericDialog);
}

TEST_F(ResultsWindowTest, TheSecondChanceOfferAndTheResultScreen) {
    w.StartRun(0);
    w.MissDrop();
    w.StepSeconds(2.1);
    ASSERT_TRUE(test::Shown(w.ui().SecondChance.SecondChanceUIRoot));
    TexturePtr offer = Shot("second_chance", 1.5);  // the ring has lost a bit under a third
    ASSERT_TRUE(offer);
    GameObject& card = w.ui().SecondChance.SecondChanceUIRoot->transform().GetChild(1).gameObject();
    const Census c = Count(*offer, card.GetComponent<RectTransform>()->WorldRect());
    EXPECT_GT(c.white, c.total / 3);
    EXPECT_GT(c.other, c.total / 20);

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
            green += p.g > 150 && p.r < 120 && p.b < 150 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 50) << "the +12 is drawn";

    TexturePtr result = Shot("result", 2.6);  // after the counts
    ASSERT_TRUE(result);
    const Census main =
        Count(*result, w.ui().Result.MainResult->GetComponent<RectTransform>()->WorldRect());
    EXPECT_GT(main.other, main.total / 20) << "score, best and buttons";
    // The banner is drawn at full width in its own colour.
    const UiRect banner = w.ui().Result.ResultBanner->GetComponent<RectTransform>()->WorldRect();
    const glm::vec2 edge = Canvas::CanvasToScreen({banner.min.x + 20.0f, banner.Center().y});
    const Rgba p = result->GetPixel(static_cast<int>(edge.x), static_cast<int>(edge.y));
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.b, 120) << "the banner's warm colour reaches its left end";
}

}  // namespace
}  // namespace hr
