/*
 * Drives switches, button captions and pop-ups in a ScreensWorld and checks what a player would
 * see: pictures, colours, positions, scales and texts. A test sets up a state, acts by click,
 * press, direct call or raised event, steps frames where the effect needs time, and then reads the
 * widgets and the controller. PopUps and LastPopUp apply the same filter to a parent's children,
 * so the count and the object picked agree about what is a live pop-up.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// Live copies of a pop-up template under `parent`.
int PopUps(const ObjectRef<GameObject>& parent) {
    int n = 0;
    for (Transform* child : parent->transform().Children()) {
        // The conditional binds last, so a child adds 1 when it is neither a template nor
        // destroyed. Without the second test, a pop-up marked destroyed but still listed as a
        // child would be counted.
        n += !child->gameObject().IsTemplate() && !child->gameObject().IsDestroyed() ? 1 : 0;
    }
    return n;
}

// Keeps overwriting the match while walking the children, so the last live one in child order is
// returned, or null when there is none; callers assert on that before using it.
GameObject* LastPopUp(const ObjectRef<GameObject>& parent) {
    GameObject* last = nullptr;
    for (Transform* child : parent->transform().Children()) {
        if (!child->gameObject().IsTemplate() && !child->gameObject().IsDestroyed()) {
            last = &child->gameObject();
        }
    }
    return last;
}

TEST(WidgetsTest, TheSoundSwitchTurnsSoundOffAndSetToggleOnlyShowsAPosition) {
    ScreensWorld w;
    UIController& ui = w.ui();
    ImageToggle& toggle = *ui.Home.HomeAudioToggle;
    Image& picture = *toggle.gameObject().GetComponent<Image>();
    GameController& gc = w.controller();
    // The checks below look for a change from on to off, so a start in any other state ends the
    // test here.
    ASSERT_TRUE(gc.IsAudioOn);
    ASSERT_TRUE(toggle.IsOn);
    EXPECT_EQ(picture.GetSprite(), toggle.OnImageSprite);
    std::vector<bool> heard;
    Subscription s = toggle.OnValueChanged.Subscribe([&heard](bool on) { heard.push_back(on); });

    w.Click(toggle.gameObject());
    EXPECT_FALSE(toggle.IsOn);
    EXPECT_EQ(picture.GetSprite(), toggle.OffImageSprite);
    // Comparing the whole vector proves both the value and the count: one click raises the event
    // once, with false.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_FALSE(gc.IsAudioOn);
    EXPECT_EQ(gc.AudioState(), 0) << "the choice is stored";

    // This leaves picture and controller in disagreement on purpose: the switch shows on while the
    // sound is still off. The ShowHomeUI check further down depends on it, because the switch can
    // go back to off there only if the stored state is read again.
    toggle.SetToggle(true);
    EXPECT_EQ(picture.GetSprite(), toggle.OnImageSprite);
    EXPECT_FALSE(gc.IsAudioOn) << "SetToggle changes no sound";
    EXPECT_EQ(heard.size(), 1u) << "and raises nothing";

    // The home screen shows the stored choice when it comes up again.
    ui.ShowHomeUI();
    EXPECT_FALSE(toggle.IsOn);
    EXPECT_EQ(picture.GetSprite(), toggle.OffImageSprite);
}

TEST(WidgetsTest, ASwitchWithoutListenersOnlyChangesItsPicture) {
    ScreensWorld w;
    GameObject& obj = w.world().CreateObject("Loose Switch", &w.ui().Home.HomeUIRoot->transform());
    Image& picture = obj.AddComponent<Image>();
    obj.AddComponent<Button>();
    ImageToggle& toggle = obj.AddComponent<ImageToggle>();
    // Two separately made sprites have different pointers, so the comparison below can tell the on
    // picture from the off picture though both are default-made.
    toggle.OnImageSprite = std::make_shared<Sprite>();
    toggle.OffImageSprite = std::make_shared<Sprite>();
    w.Step();
    toggle.Toggle();
    EXPECT_FALSE(toggle.IsOn);
    EXPECT_EQ(picture.GetSprite(), toggle.OffImageSprite);
    // This switch is built by hand and nothing subscribes to it, so flipping it must leave the
    // controller's sound alone.
    EXPECT_TRUE(w.controller().IsAudioOn);
}

TEST(WidgetsTest, AHeldCaptionSinksTenUnitsAndGreysOnlyOnAnInteractableButton) {
    ScreensWorld w;
    GameObject& button = *w.world().Find("CLASSIC Mode");
    ButtonTextEffect& effect = *button.GetComponent<ButtonTextEffect>();
    Label& caption = *effect.ButtonText;
    // The rest position is taken when the button is enabled.
    button.SetActive(false);
    // A rest height other than zero shows that the press is an offset from the rest position: 20 -
    // 10 = 10 while held, then back to 20. The button is inactive during the move, so enabling it
    // picks up the new height.
    caption.transform().SetLocalPosition({0.0f, 20.0f, 0.0f});
    button.SetActive(true);
    // Read before the press, so that both later checks compare with the colour the caption really
    // had.
    const glm::vec4 released = caption.Color();

    const glm::vec2 at = ScreensWorld::ScreenPoint(button);
    w.input().Press(at);
    w.Step();
    EXPECT_FLOAT_EQ(caption.transform().LocalPosition().y, 10.0f);
    EXPECT_EQ(caption.Color(), effect.PressedColor);
    EXPECT_EQ(effect.PressedColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // Let go beside the button, so it is a release without a click.
    w.input().Release(at + glm::vec2(0.0f, 400.0f));
    w.Step();
    EXPECT_FLOAT_EQ(caption.transform().LocalPosition().y, 20.0f);
    EXPECT_EQ(caption.Color(), released);
    // Still on the home screen, so the press and the release beside the button did not start a
    // game.
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);

    // OnPressed is called directly, past the input, so it is the effect's own test for an
    // interactable button that must keep the caption at 20 and in its released colour.
    button.GetComponent<Button>()->SetInteractable(false);
    effect.OnPressed();
    EXPECT_FLOAT_EQ(caption.transform().LocalPosition().y, 20.0f);
    EXPECT_EQ(caption.Color(), released);
}

TEST(WidgetsTest, ComboPopUpsShowTheComboSwellAndRemoveThemselves) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Classic);
    // The combo is set before the event is raised, since the pop-up's text is expected to show 7.
    w.controller().SetCurrentCombo(7);
    GameController::OnStackCombo.Raise();
    GameObject* first = LastPopUp(ui.InGame.InGameComboRoot);
    ASSERT_NE(first, nullptr);
    ComboEffect& effect = *first->GetComponent<ComboEffect>();
    EXPECT_EQ(TextOf(effect.ComboCounterText), "7");
    // Different label pointers mean the copy's field refers to its own child; had it kept the
    // template's, the text would have been written to the template.
    EXPECT_NE(effect.ComboCounterText.Get(),
              ui.InGame.IG_ComboTemplate->GetComponent<ComboEffect>()->ComboCounterText.Get())
        << "the copy shows its own labels";
    EXPECT_EQ(first->transform().LocalPosition(), glm::vec3(0.0f));
    w.StepSeconds(0.1);
    // The second pop-up starts 0.1 s after the first, so their ends are 0.1 s apart: at 0.55 s the
    // first is gone and the second is 0.45 s old, and at 0.65 s both are gone.
    GameController::OnStackCombo.Raise();
    EXPECT_EQ(PopUps(ui.InGame.InGameComboRoot), 2) << "a new pop-up for each combo";

    w.StepSeconds(0.15);  // 0.25 s into the first
    EXPECT_NEAR(effect.ComboCounterText->transform().LocalScale().x, 1.2f, 0.02f);
    EXPECT_NEAR(effect.XSign->transform().LocalScale().x, 1.2f, 0.02f);
    // Now 0.45 s into the first, the last time `effect` is read; its object is gone by the next
    // count, so the reference must not be used after this.
    w.StepSeconds(0.2);
    EXPECT_LT(effect.ComboCounterText->transform().LocalScale().x, 1.1f) << "settling";
    w.StepSeconds(0.1);  // 0.55 s
    EXPECT_EQ(PopUps(ui.InGame.InGameComboRoot), 1) << "the first is gone after 0.5 s";
    w.StepSeconds(0.1);
    EXPECT_EQ(PopUps(ui.InGame.InGameComboRoot), 0);
}

TEST(WidgetsTest, TimeBonusPopUpsShowTheBonusAndRemoveThemselves) {
    ScreensWorld w;
    UIController& ui = w.ui();
    w.StartRun(GameMode::Timer);
    GameController& gc = w.controller();
    struct Case {
        float bonus;
        const char* text;
    };
    // The two bonuses cover both text forms: a whole number shows no decimals, a fraction keeps
    // its digit. Each round ends with no pop-up left, so the count of 1 in the next round belongs
    // to that round.
    for (const Case c : {Case{5.0f, "+5s"}, Case{2.5f, "+2.5s"}}) {
        SCOPED_TRACE(c.text);
        gc.GameTimeBonus = c.bonus;
        gc.GetTimeBonus();
        GameObject* popUp = LastPopUp(ui.InGame.InGameTimeBonusHook);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->GetComponent<Label>()->Text(), c.text);
        // 0.7 s and then 0.8 s lie on either side of the 0.75 s lifetime, so a pop-up that goes
        // too early or too late fails.
        w.StepSeconds(0.7);
        EXPECT_EQ(PopUps(ui.InGame.InGameTimeBonusHook), 1);
        w.StepSeconds(0.1);
        EXPECT_EQ(PopUps(ui.InGame.InGameTimeBonusHook), 0) << "gone after 0.75 s";
    }
}

}  // namespace
}  // namespace hr::test
