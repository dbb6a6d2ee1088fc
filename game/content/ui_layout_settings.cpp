// The settings panel of the dialog overlay, its two questions before a reset of the progress,
// and the gear that opens it.
#include <string>

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/ui_layout_dialogs.h"
#include "game/content/ui_style.h"
#include "game/core/audio_volumes.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_controller.h"

namespace hr {

namespace {

constexpr glm::vec2 TOP{0.5f, 1.0f};
constexpr glm::vec2 BOTTOM{0.5f, 0.0f};
// The rows are placed from the card's middle, so their y runs from 500 at the top edge to -500 at
// the bottom.
constexpr glm::vec2 CARD_SIZE{620.0f, 1000.0f};
// The rows' text starts and ends this far from the card's middle.
constexpr float ROW_EDGE = 270.0f;
constexpr glm::vec2 STEP_BUTTON{84.0f, 84.0f};
constexpr glm::vec2 TRACK{320.0f, 30.0f};
constexpr glm::vec2 SWITCH_BUTTON{180.0f, 84.0f};
constexpr float SIGN_SIZE = 60.0f;

// The pivot is the middle of the left edge, so the text starts exactly at -270 whatever its
// length. The box ends at 70, which leaves 40 before the percent of a volume row, whose box starts
// at 110.
Label& RowCaption(Transform& card, const std::string& name, const char* text, float y) {
    Label& caption = UiStyle::Text(
        card, name, text, UiStyle::BODY_SIZE,
        UiPlace{{-ROW_EDGE, y}, {340.0f, 60.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}}, UiStyle::TEXT_DARK);
    caption.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    caption.SetWrap(false);
    return caption;
}

// Borrowed pointers to the two parts of a row that change with the volume. The card's objects own
// them; the caller copies them into the SettingsPanel.
struct VolumeRow {
    Image* bar = nullptr;
    Label* value = nullptr;
};

// A caption with the percent beside it, and below them minus, the filled track and plus.
VolumeRow MakeVolumeRow(SettingsPanel& panel, Transform& card, const std::string& name,
                        const char* caption, float y, void (SettingsPanel::*change)(int)) {
    VolumeRow row;
    RowCaption(card, name + " Caption", caption, y);
    Label& value = UiStyle::Text(
        card, name + " Value", "100%", UiStyle::BODY_SIZE,
        UiPlace{{ROW_EDGE, y}, {160.0f, 60.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}}, UiStyle::PRIMARY);
    value.SetAlignment(HorizontalAlign::Right, VerticalAlign::Middle);
    value.SetWrap(false);
    row.value = &value;

    // The controls sit 78 below their caption: music at 330 has them at 252, sounds at 160 at 82.
    // The step buttons of the sounds row thus end at 40, just above the sound switch, whose top is
    // at 22.
    const float controls = y - 78.0f;
    // This gives 270 - 42 + 10 = 238. A step button then reaches from 196 to 280, 10 past the
    // text's edge, and keeps 36 clear of the track, which ends at 160.
    const float stepX = ROW_EDGE - STEP_BUTTON.x * 0.5f + 10.0f;
    // Minus and plus, their signs larger than a caption would be.
    for (const int sign : {-1, 1}) {
        // One pass builds minus at -238 and the other plus at 238. The handler copies the method
        // pointer and the sign, because it runs on a press, long after this function and its loop
        // variables are gone. Minus calls the method with -STEP, plus with STEP.
        const StyledButton step = UiStyle::MakeButton(
            card, name + (sign < 0 ? " Down" : " Up"), sign < 0 ? "-" : "+",
            UiPlace{{stepX * static_cast<float>(sign), controls}, STEP_BUTTON}, UiStyle::PRIMARY,
            UiStyle::Call(panel, [change, sign](SettingsPanel& p) {
                (p.*change)(sign * AudioVolumes::STEP);
            }));
        step.caption->SetFontSize(SIGN_SIZE);
        // Equal limits pin the size, so the automatic sizing of a caption cannot change the sign.
        step.caption->SetAutoSize(SIGN_SIZE, SIGN_SIZE);
    }
    Image& track =
        UiStyle::Box(card, name + " Track", UiPlace{{0.0f, controls}, TRACK}, UiStyle::PANEL_LINE);
    // A child of the track with the same size and no offset, so a full bar covers the track
    // exactly and a partial fill uncovers the rest of it.
    Image& bar = UiStyle::Box(track.transform(), name + " Bar", UiPlace{{0.0f, 0.0f}, TRACK},
                              UiStyle::PRIMARY);
    bar.SetFillMethod(FillMethod::Horizontal);
    for (Image* part : {&track, &bar}) {
        part->SetBorderScale(0.3f);  // a pill, not a card
        // The track and the bar are for display and take no presses; the volume is changed with
        // the two step buttons.
        part->SetRaycastTarget(false);
    }
    row.bar = &bar;
    return row;
}

// A caption with a button on the right that shows whether it is on.
StyledButton MakeSwitchRow(SettingsPanel& panel, Transform& card, const std::string& name,
                           const char* caption, float y, void (SettingsPanel::*flip)()) {
    RowCaption(card, name + " Caption", caption, y);
    // The middle is at 270 - 90 + 10 = 190, so the button ends at 280, in line with the plus
    // buttons above. "OFF" is a first text, to be replaced through the caption that the caller
    // hands to the panel.
    StyledButton b = UiStyle::MakeButton(
        card, name, "OFF", UiPlace{{ROW_EDGE - SWITCH_BUTTON.x * 0.5f + 10.0f, y}, SWITCH_BUTTON},
        UiStyle::SUCCESS, UiStyle::Call(panel, [flip](SettingsPanel& p) { (p.*flip)(); }));
    return b;
}

}  // namespace

// Builds three dialogs under one parent: the settings and the two reset questions. The
// SettingsPanel comes first because the handlers of all three are bound to it, and it is also
// given the parts it has to keep up to date.
void BuildSettingsPanels(UIController& ui, PopUpDialogController& dialogs, Transform& panels) {
    GameObject& root = UiStyle::Fill(panels, "Settings Dialog");
    SettingsPanel& settings = root.AddComponent<SettingsPanel>();
    settings.Screens = &ui;
    Image& card = UiStyle::Card(root.transform(), "Settings Card", {{0.0f, 0.0f}, CARD_SIZE});
    Transform& c = card.transform();
    UiStyle::Text(c, "Settings Title", "SETTINGS", UiStyle::HEADING_SIZE * 0.75f,
                  {{0.0f, -80.0f}, {560.0f, 80.0f}, TOP}, UiStyle::TEXT_DARK);

    // The two volume rows differ in their texts, height and the method passed here, which decides
    // what their buttons change.
    const VolumeRow music = MakeVolumeRow(settings, c, "Settings Music", "MUSIC", 330.0f,
                                          &SettingsPanel::ChangeMusicVolume);
    settings.MusicBar = music.bar;
    settings.MusicValue = music.value;
    const VolumeRow sound = MakeVolumeRow(settings, c, "Settings Sounds", "SOUNDS", 160.0f,
                                          &SettingsPanel::ChangeSoundVolume);
    settings.SoundBar = sound.bar;
    settings.SoundValue = sound.value;

    // The same switch as the home screen's, with its picture beside the caption.
    const StyledButton soundSwitch = MakeSwitchRow(settings, c, "Settings Sound Switch", "SOUND",
                                                   -20.0f, &SettingsPanel::SwitchSound);
    settings.SoundSwitchValue = soundSwitch.caption;
    settings.SoundSwitchFace = soundSwitch.image;
    // The picture's middle is at -55, so it spans -87 to -23 and lies inside the caption's box,
    // which runs to 70. That works because "SOUND" is short; a longer word would run under the
    // picture.
    GameObject& badge = UiStyle::Node(c, "Settings Sound Picture",
                                      UiPlace{{-ROW_EDGE + 215.0f, -20.0f}, {64.0f, 64.0f}});
    settings.SoundSwitchImage = &badge.AddComponent<Image>();
    settings.SoundOnSprite = UiStyle::SoundOnIcon();
    settings.SoundOffSprite = UiStyle::SoundOffIcon();

    const StyledButton fullScreen =
        MakeSwitchRow(settings, c, "Settings Full Screen", "FULL SCREEN", -125.0f,
                      &SettingsPanel::SwitchFullScreen);
    settings.FullScreenValue = fullScreen.caption;
    settings.FullScreenFace = fullScreen.image;
    settings.FullScreenButton = fullScreen.button;
    // Both switches share this pair of colours for their faces.
    settings.OnColor = UiStyle::SUCCESS;
    settings.OffColor = UiStyle::MUTED;

    // This press starts a chain and resets nothing by itself: AskReset, then AskResetAgain from
    // the first question, then ResetProgress from the second.
    UiStyle::MakeButton(c, "Settings Reset", "RESET PROGRESS",
                        UiPlace{{0.0f, -250.0f}, {440.0f, UiStyle::SMALL_BUTTON.y}},
                        UiStyle::DANGER,
                        UiStyle::Call(settings, [](SettingsPanel& p) { p.AskReset(); }));
    StyledButton done = UiStyle::MakeButton(
        c, "Settings Done", "DONE",
        UiPlace{{0.0f, 90.0f}, {250.0f, UiStyle::SMALL_BUTTON.y}, BOTTOM}, UiStyle::PRIMARY,
        UiStyle::Call(ui, [](UIController& u) { u.CloseDialog(); }));
    // Nothing here waits for a confirm: Escape, Enter and Space all close the settings.
    DialogButtons& keys = root.AddComponent<DialogButtons>();
    keys.DefaultButton = done.button;
    keys.CancelButton = done.button;
    root.SetActive(false);

    // Twice asked, and either question leads back to the settings with nothing changed.
    auto back = UiStyle::Call(settings, [](SettingsPanel& p) { p.BackToSettings(); });
    // The first question's confirm leads on to the second. Both questions take the same back
    // handler for their cancel.
    const DialogPanel ask =
        MakeDialogPanel(ui, panels, "Reset Progress Dialog", "RESET PROGRESS?",
                        "Your coins, best scores, skins and modes go back to a fresh start.",
                        "CANCEL", "RESET", UiStyle::DANGER,
                        UiStyle::Call(settings, [](SettingsPanel& p) { p.AskResetAgain(); }), back);
    const DialogPanel again = MakeDialogPanel(
        ui, panels, "Reset Progress Again Dialog", "ARE YOU SURE?",
        "The progress starts over here and in the cloud copy. This cannot be undone.", "KEEP IT",
        "RESET ALL", UiStyle::DANGER,
        UiStyle::Call(settings, [](SettingsPanel& p) { p.ResetProgress(); }), back);

    ConfirmOnlyOnPurpose(ask);
    ConfirmOnlyOnPurpose(again);
    // The controller gets all three dialogs here. This is what lets the pause screen's button and
    // the gear open the settings by their DialogId alone.
    dialogs.SettingsDialog = &root;
    dialogs.ResetProgressDialog = ask.object;
    dialogs.ResetProgressAgainDialog = again.object;
}

// The caller chooses the parent and the place, so the gear can be put on a screen without that
// screen knowing the settings panel. It goes through the same ShowDialog call as the pause
// screen's SETTINGS.
void BuildSettingsButton(UIController& ui, Transform& parent, const UiPlace& place) {
    UiStyle::IconButton(
        parent, "Settings", UiStyle::GearIcon(), place, UiStyle::DARK,
        UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Settings); }));
}

}  // namespace hr
