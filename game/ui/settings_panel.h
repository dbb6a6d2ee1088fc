#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"

namespace hr {

class Button;
class Image;
class Label;
class UIController;

// The settings, a panel of the dialog overlay opened from the home screen and the pause
// screen: the music and sound volumes, the sound switch (which mutes both), full screen, and
// a reset of the progress that asks twice before anything changes. The overlay itself
// (popping in, the keys, acting only while settled) is UIController's, as for every dialog.
class SettingsPanel : public ComponentOf<SettingsPanel> {
public:
    // The screens that show the overlay.
    ObjectRef<UIController> Screens;
    // The music volume as a bar, filled to the gain it stands for.
    ObjectRef<Image> MusicBar;
    // The music volume as a percent.
    ObjectRef<Label> MusicValue;
    // The sound-effect volume as a bar, filled to its gain.
    ObjectRef<Image> SoundBar;
    // The sound-effect volume as a percent.
    ObjectRef<Label> SoundValue;
    // The sound switch's picture (one of the two below).
    ObjectRef<Image> SoundSwitchImage;
    // The sound switch button's face, coloured by its state.
    ObjectRef<Image> SoundSwitchFace;
    // The sound switch's caption, "ON" or "OFF".
    ObjectRef<Label> SoundSwitchValue;
    // The sound switch's picture while the sound is on.
    SpritePtr SoundOnSprite;
    // Its picture while muted.
    SpritePtr SoundOffSprite;
    // Full screen's button (not interactable without a window).
    ObjectRef<Button> FullScreenButton;
    // Full screen's face, coloured by its state.
    ObjectRef<Image> FullScreenFace;
    // Full screen's caption, "ON" or "OFF".
    ObjectRef<Label> FullScreenValue;
    // The faces of the two switches while on.
    glm::vec4 OnColor{0.20f, 0.76f, 0.42f, 1.0f};
    // Their faces while off.
    glm::vec4 OffColor{0.52f, 0.58f, 0.67f, 1.0f};

    // What the panel shows follows the stored settings and the window.
    void OnEnable() override;
    // Full screen can also change with its key while the panel is open.
    void Update() override;
    // Shows the stored volumes, the sound switch and full screen as they are now.
    void Refresh();

    // The music's minus and plus buttons: the volume moves by `delta` percent, is stored and
    // heard.
    void ChangeMusicVolume(int delta);
    // The same for the sound effects.
    void ChangeSoundVolume(int delta);
    // The sound switch, as the home screen's: mutes or unmutes the music and the sounds.
    void SwitchSound();
    // Into or out of full screen.
    void SwitchFullScreen();

    // The reset button: the first question.
    void AskReset();
    // Its confirm: the second question.
    void AskResetAgain();
    // Either question's cancel: back to the settings, nothing changed.
    void BackToSettings();
    // The second confirm: the record is kept aside, a fresh one replaces it (and the cloud
    // copy), the free skin is put back on and the home screen comes back. When the record
    // cannot be kept aside, nothing changes and the player is told.
    void ResetProgress();

    // What the player is told on the home screen after a reset.
    static constexpr const char* RESET_NOTICE =
        "Your progress starts over. The old record is kept as a copy on this computer.";
    // What the player is told when the old record could not be kept, and nothing was reset.
    static constexpr const char* RESET_REFUSED =
        "Your progress was not reset: the old record could not be kept as a copy.";
};

}  // namespace hr
