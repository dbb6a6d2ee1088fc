// The in-game display and the pause screen.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

// These are anchors given as fractions of the parent, with y growing upwards. That is why places
// hung from the top edge have negative y offsets.
constexpr glm::vec2 TOP_LEFT{0.0f, 1.0f};
constexpr glm::vec2 TOP_RIGHT{1.0f, 1.0f};
constexpr glm::vec2 TOP{0.5f, 1.0f};
// The clock's bar rests in this grey; a time bonus flashes it green and back.
constexpr glm::vec4 TIMER_BAR{0.28f, 0.28f, 0.28f, 1.0f};
constexpr glm::vec4 TIMER_TRACK{1.0f, 1.0f, 1.0f, 0.6f};
constexpr glm::vec4 COMBO_OUTLINE{0.32f, 0.14f, 0.02f, 1.0f};

// The root stays in the HUD as the place for the combo display, and the pop-up below it becomes
// the template. Both are handed to the controller, as is everything here that has to be reached
// after the build.
void BuildComboTemplate(UIController& ui, Transform& hud) {
    // Low enough that a pop-up swelling to 1.2 keeps clear of the Timer clock's bar.
    GameObject& root = UiStyle::Node(hud, "Combo Root", UiPlace{{0.0f, 60.0f}, {320.0f, 160.0f}});
    ui.InGame.InGameComboRoot = &root;

    GameObject& popUp =
        UiStyle::Node(root.transform(), "Combo Pop-up", UiPlace{{0.0f, 0.0f}, {320.0f, 160.0f}});
    popUp.MakeTemplate();
    // The sign and the count swell about their own middles: apart enough that the count,
    // growing leftwards, never covers the sign.
    Label& sign = UiStyle::Text(popUp.transform(), "X", "x", 70.0f,
                                UiPlace{{-70.0f, -6.0f}, {70.0f, 90.0f}}, UiStyle::COIN_TEXT);
    // The box spans 0 to 180 and the sign's box -105 to -35. At a swell of 1.2 the count's left
    // edge moves to -18 and the sign's right edge to -28, so 10 units still part them. Check this
    // sum again when moving or widening either one.
    Label& count = UiStyle::Text(popUp.transform(), "Count", "0", 120.0f,
                                 UiPlace{{90.0f, 0.0f}, {180.0f, 150.0f}}, UiStyle::COIN_TEXT);
    count.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    // Without wrapping, a count with many digits runs on to the right instead of breaking into a
    // second line.
    count.SetWrap(false);
    sign.SetAlignment(HorizontalAlign::Right, VerticalAlign::Middle);
    // A dark rim keeps the yellow readable on pale roofs and bright skies alike.
    for (Label* l : {&sign, &count}) {
        l->SetOutlineColor(COMBO_OUTLINE);
        // The rim follows the letter size: 7 for the count at 120, 5 for the sign at 70.
        l->SetOutlineWidth(l == &count ? 7.0f : 5.0f);
    }
    ComboEffect& effect = popUp.AddComponent<ComboEffect>();
    effect.ComboCounterText = &count;
    effect.XSign = &sign;
    ui.InGame.IG_ComboTemplate = &popUp;
}

void BuildTimer(UIController& ui, Transform& hud) {
    // The box hangs from the top edge and spans 340 to 460 below it, just under the best score,
    // whose box ends at 333. The children are placed from the middle of this box.
    GameObject& root = UiStyle::Node(hud, "Timer", UiPlace{{0.0f, -400.0f}, {520.0f, 120.0f}, TOP});
    Transform& t = root.transform();
    Label& label =
        UiStyle::Text(t, "Timer Label", "30s", 54.0f, UiPlace{{0.0f, 30.0f}, {300.0f, 64.0f}});
    label.SetWrap(false);
    UiStyle::Box(t, "Timer Track", UiPlace{{0.0f, -32.0f}, {520.0f, 34.0f}}, TIMER_TRACK);
    // Four units smaller than the track on each side (512 by 26 inside 520 by 34), so the track
    // shows as a rim around the bar.
    Image& bar = UiStyle::Box(t, "Timer Bar", UiPlace{{0.0f, -32.0f}, {512.0f, 26.0f}}, TIMER_BAR);
    bar.SetBorderScale(0.35f);
    // With a horizontal fill the bar can be shown in part by a fraction, while its size and
    // rounded ends stay as they are.
    bar.SetFillMethod(FillMethod::Horizontal);

    // The hook is a fixed spot to the right of the clock's middle, its box spanning 120 to 280. It
    // is separate from the template so that the place of a bonus remains in the clock whatever
    // happens to a pop-up.
    GameObject& hook =
        UiStyle::Node(t, "Time Bonus Hook", UiPlace{{200.0f, 30.0f}, {160.0f, 70.0f}});
    GameObject& popUp = UiStyle::Node(hook.transform(), "Time Bonus Pop-up",
                                      UiPlace{{0.0f, 0.0f}, {160.0f, 70.0f}});
    popUp.MakeTemplate();
    // The label sits on the pop-up itself, next to its effect, and not on a child made by
    // UiStyle::Text. Its size, colours and wrapping are therefore set by hand here.
    Label& bonus = popUp.AddComponent<Label>();
    bonus.SetText("+5s");
    bonus.SetFontSize(52.0f);
    bonus.SetColor(UiStyle::SUCCESS);
    bonus.SetOutlineColor(glm::vec4(1.0f));
    bonus.SetOutlineWidth(3.0f);
    bonus.SetWrap(false);
    popUp.AddComponent<TimeBonusEffect>();

    ui.InGame.InGameTimerRoot = &root;
    ui.InGame.InGameTimerLabel = &label;
    ui.InGame.InGameTimerBar = &bar;
    ui.InGame.InGameTimeBonusHook = &hook;
    ui.InGame.IG_TimeBonusTemplate = &popUp;
    // The clock starts hidden, apart from the rest of the HUD, so showing the HUD does not bring
    // it up. InGameTimerRoot is the handle for switching it on.
    root.SetActive(false);
}

// Over the middle of the first run, below the tower's top, until the first drop. Takes no
// presses: the tap it asks for goes through it to the play area.
void BuildFirstRunHint(UIController& ui, Transform& hud) {
    GameObject& hint =
        UiStyle::Node(hud, "First Run Hint", UiPlace{{0.0f, -330.0f}, {560.0f, 170.0f}});
    Image& back = UiStyle::Box(hint.transform(), "Hint Back",
                               UiPlace{{0.0f, 0.0f}, {560.0f, 170.0f}}, UiStyle::DARK);
    (void)back;
    // Above the line of controls, or in the middle when there is none.
    constexpr glm::vec2 TITLE_WITH_LINE{0.0f, 28.0f};
    Label& tap = UiStyle::Text(hint.transform(), "Hint Text", "TAP TO DROP", 64.0f,
                               UiPlace{TITLE_WITH_LINE, {520.0f, 80.0f}});
    tap.SetWrap(false);
    // Its text follows the device the player last used.
    Label& keys =
        UiStyle::Text(hint.transform(), "Hint Keys", ControlsLine::TextFor(InputDevice::Mouse),
                      30.0f, UiPlace{{0.0f, -44.0f}, {520.0f, 44.0f}}, UiStyle::COIN_TEXT);
    keys.SetWrap(false);
    // The component gets both places for the title. With the line of controls the title's box
    // spans -12 to 68, above the line's -66 to -22; alone it moves to the middle of the back.
    ControlsLine& controls = hint.AddComponent<ControlsLine>();
    controls.Line = &keys;
    controls.Title = &tap;
    controls.TitleWithLine = TITLE_WITH_LINE;
    controls.TitleAlone = {0.0f, 0.0f};
    hint.SetActive(false);
    ui.InGame.FirstRunHint = &hint;
}

}  // namespace

void BuildInGame(World& /*world*/, UIController& ui, Transform& canvas) {
    // Everything of the HUD hangs below this one object, so a single switch shows or hides it.
    // Parts that have their own inactive flag keep it when the HUD comes on.
    GameObject& hud = UiStyle::Fill(canvas, "In Game");
    hud.AddComponent<ScreenPanel>();
    Transform& t = hud.transform();
    ui.InGame.InGameUIRoot = &hud;

    Label& score = UiStyle::Text(t, "Score", "0", UiStyle::SCORE_SIZE,
                                 UiPlace{{0.0f, -190.0f}, {640.0f, 190.0f}, TOP});
    score.SetOutlineWidth(7.0f);
    score.SetWrap(false);
    ui.InGame.InGameScore = &score;
    Label& best =
        UiStyle::Text(t, "Best", "best 0", 40.0f, UiPlace{{0.0f, -305.0f}, {420.0f, 56.0f}, TOP});
    best.SetWrap(false);
    ui.InGame.InGameBestScore = &best;

    // Anchor and pivot are both the top left corner, so the offset is the plain margin from the
    // screen's corner: 28 across and 34 down.
    Label& coins = UiStyle::Text(t, "Coins", "<sprite=0> 0", 46.0f,
                                 UiPlace{{28.0f, -34.0f}, {260.0f, 72.0f}, TOP_LEFT, TOP_LEFT});
    coins.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    coins.SetWrap(false);
    ui.InGame.InGameCoins = &coins;

    // The same corner-to-corner placing on the right gives a margin of 24 on both sides.
    StyledButton pause = UiStyle::IconButton(
        t, "Pause Button", UiStyle::PauseIcon(),
        UiPlace{{-24.0f, -24.0f}, {96.0f, 96.0f}, TOP_RIGHT, TOP_RIGHT}, UiStyle::DARK,
        UiStyle::Call(ui, [](UIController& u) { u.ShowPause(); }));
    ui.InGame.InGamePauseButton = pause.object;

    BuildComboTemplate(ui, t);
    BuildTimer(ui, t);
    BuildFirstRunHint(ui, t);

    // Under the clock, which keeps showing its "0".
    Image& timesUp = UiStyle::Banner(t, "Times Up", "TIME'S UP!",
                                     UiPlace{{0.0f, 100.0f}, {560.0f, 130.0f}}, UiStyle::DANGER);
    // Despite the field's name, this is the whole banner with its ribbon, not just the text on it.
    ui.InGame.IG_TimesUpLabel = &timesUp.gameObject();
    timesUp.gameObject().SetActive(false);
    hud.SetActive(false);
}

void BuildPause(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& pause = UiStyle::Fill(canvas, "Pause");
    pause.AddComponent<ScreenPanel>();
    Transform& t = pause.transform();
    ui.Pause.PauseUIRoot = &pause;
    // Built first, so that it lies behind the banner, the buttons and the digits.
    UiStyle::Backdrop(t, "Backdrop");

    Image& banner = UiStyle::Banner(t, "Pause Banner", "PAUSED",
                                    UiPlace{{0.0f, 330.0f}, {560.0f, 140.0f}}, UiStyle::BANNER);
    ui.Pause.PauseBanner = &banner.gameObject();

    // The buttons share one node so that they can be switched as a group, apart from the banner
    // and the countdown. The node's middle is 60 below the screen's and the buttons are 135 apart,
    // which puts RESUME at 75 and SETTINGS at -330.
    GameObject& action =
        UiStyle::Node(t, "Pause Buttons", UiPlace{{0.0f, -60.0f}, {460.0f, 400.0f}});
    Transform& a = action.transform();
    UiStyle::MakeButton(a, "Resume", "RESUME", UiPlace{{0.0f, 135.0f}, UiStyle::BUTTON},
                        UiStyle::SUCCESS, UiStyle::Call(ui, [](UIController& u) { u.UnPause(); }));
    // RESUME acts at once, but this button and the two after it open a dialog, so a press here
    // does not itself end the run.
    UiStyle::MakeButton(
        a, "Restart", "RESTART", UiPlace{{0.0f, 0.0f}, UiStyle::BUTTON}, UiStyle::PRIMARY,
        UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Restart); }));
    UiStyle::MakeButton(
        a, "Home", "HOME", UiPlace{{0.0f, -135.0f}, UiStyle::BUTTON}, UiStyle::VIOLET,
        UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Abandon); }));
    UiStyle::MakeButton(
        a, "Pause Settings", "SETTINGS", UiPlace{{0.0f, -270.0f}, UiStyle::BUTTON}, UiStyle::DARK,
        UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Settings); }));
    ui.Pause.PauseAction = &action;

    // The digits are a sibling of the buttons, not a child, so they can show while the buttons are
    // off. They need that: their box spans -100 to 220 and covers the place of RESUME.
    Label& digits =
        UiStyle::Text(t, "Resume Countdown", "", 260.0f, UiPlace{{0.0f, 60.0f}, {400.0f, 320.0f}});
    digits.SetOutlineWidth(10.0f);
    digits.SetWrap(false);
    ui.Pause.UnPauseTimer = &digits;
    pause.SetActive(false);
}

}  // namespace hr
