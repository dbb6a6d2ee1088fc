/*
 * Shows the stored volumes, the sound switch and full screen in the panel's widgets, and passes
 * button presses on to wherever each setting lives. The volume and switch handlers make their
 * change first and then call Refresh, which reads everything again, so the panel holds no copy of
 * a setting that could go stale. The reset's questions are dialogs opened through UIController,
 * and nothing is erased until ResetProgress runs, which ends by opening scene 0.
 */
#include "game/ui/settings_panel.h"

#include <string>

#include "engine/core/full_screen.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/audio_volumes.h"
#include "game/core/game_controller.h"
#include "game/services/game_services.h"
#include "game/skins/building_skinner.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_refs.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

// The caption shows the percent itself but the bar shows its gain: at 50 the label reads "50%"
// while the fill is Gain(50).
void ShowVolume(const ObjectRef<Image>& bar, const ObjectRef<Label>& value, int percent) {
    if (Image* b = bar.Get()) {
        b->SetFillAmount(AudioVolumes::Gain(percent));
    }
    SetText(value, std::to_string(percent) + "%");
}

// A switch's caption and face for its state.
void ShowSwitch(const ObjectRef<Image>& face, const ObjectRef<Label>& value, bool on,
                glm::vec4 onColor, glm::vec4 offColor) {
    if (Image* f = face.Get()) {
        f->SetColor(on ? onColor : offColor);
    }
    SetText(value, on ? "ON" : "OFF");
}

// Null stands for both a world without the system and a switch that is not available, so callers
// need one test.
FullScreenSwitch* WindowSwitch(GameObject& self) {
    auto* fullScreen = self.world().GetSystem<FullScreenSwitch>();
    return fullScreen != nullptr && fullScreen->Available() ? fullScreen : nullptr;
}

}  // namespace

void SettingsPanel::OnEnable() {
    Refresh();
}

void SettingsPanel::Update() {
    const FullScreenSwitch* fullScreen = WindowSwitch(gameObject());
    // The null test comes before On(), so without a usable window the switch reads "OFF".
    ShowSwitch(FullScreenFace, FullScreenValue, fullScreen != nullptr && fullScreen->On(), OnColor,
               OffColor);
}

void SettingsPanel::Refresh() {
    ShowVolume(MusicBar, MusicValue, AudioVolumes::Music());
    ShowVolume(SoundBar, SoundValue, AudioVolumes::Sound());
    const bool soundOn = GameController::Get().IsAudioOn;
    if (Image* image = SoundSwitchImage.Get()) {
        image->SetSprite(soundOn ? SoundOnSprite : SoundOffSprite);
    }
    ShowSwitch(SoundSwitchFace, SoundSwitchValue, soundOn, OnColor, OffColor);
    // Update leaves the button alone, so a change in availability shows only at the next Refresh.
    if (Button* button = FullScreenButton.Get()) {
        button->SetInteractable(WindowSwitch(gameObject()) != nullptr);
    }
    Update();
}

void SettingsPanel::ChangeMusicVolume(int delta) {
    // The sum goes to SetMusic as it is; Refresh then shows the value read back, not the one asked
    // for.
    AudioVolumes::SetMusic(AudioVolumes::Music() + delta);
    Refresh();
}

void SettingsPanel::ChangeSoundVolume(int delta) {
    AudioVolumes::SetSound(AudioVolumes::Sound() + delta);
    Refresh();
}

void SettingsPanel::SwitchSound() {
    UIController* ui = Screens.Get();
    if (ui == nullptr) {
        return;
    }
    ui->AudioStatus(!GameController::Get().IsAudioOn);
    // The home screen's switch shows the same.
    if (ImageToggle* toggle = ui->Home.HomeAudioToggle.Get()) {
        // The flag is read again after AudioStatus, so the toggle shows the state that call left
        // behind.
        toggle->SetToggle(GameController::Get().IsAudioOn);
    }
    Refresh();
}

void SettingsPanel::SwitchFullScreen() {
    if (FullScreenSwitch* fullScreen = WindowSwitch(gameObject())) {
        fullScreen->Switch(!fullScreen->On());
    }
    Refresh();
}

void SettingsPanel::AskReset() {
    if (UIController* ui = Screens.Get()) {
        ui->ShowDialog(DialogId::ResetProgress);
    }
}

void SettingsPanel::AskResetAgain() {
    if (UIController* ui = Screens.Get()) {
        ui->ShowDialog(DialogId::ResetProgressAgain);
    }
}

void SettingsPanel::BackToSettings() {
    if (UIController* ui = Screens.Get()) {
        ui->ShowDialog(DialogId::Settings);
    }
}

void SettingsPanel::ResetProgress() {
    UIController* ui = Screens.Get();
    GameServices* services = GameServices::Instance();
    if (ui == nullptr || services == nullptr) {
        return;
    }
    // This comes before the skin, the notice and the scene change, so a refusal leaves all three
    // untouched.
    if (!services->ResetProgress()) {
        // Nothing changed: the old record could not be kept, so it stays in use.
        ui->ShowMessage(RESET_REFUSED);
        return;
    }
    // The skins bought are gone with the record: the free look goes back on.
    if (GameObject* skinner = GameObject::Find("BuildingSkinner")) {
        if (BuildingSkinner* s = skinner->GetComponent<BuildingSkinner>()) {
            s->ChangeSkin(0);
        }
    }
    // The notice goes through the services because this dialog closes next and could not show it.
    services->Tell(RESET_NOTICE);
    // Whatever was on screen (a paused run among it) belonged to the old progress.
    ui->CloseDialogImmediately();
    ui->OpenScene(0);
}

}  // namespace hr
