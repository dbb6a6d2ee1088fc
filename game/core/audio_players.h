#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"

namespace hr {

class AudioSource;

// The three drop sounds. Survives scene reloads and follows the sound switch and the sound
// volume of the settings.
class SFXPlayer : public ComponentOf<SFXPlayer>, public Singleton<SFXPlayer> {
public:
    // The source of the perfect-drop chime.
    ObjectRef<AudioSource> PerfectSFX;
    // The source of an ordinary drop.
    ObjectRef<AudioSource> NormalSFX;
    // The source of the missed drop that ends a run.
    ObjectRef<AudioSource> FailedSFX;

    // Claims the single player (a later copy removes itself) and follows the sound switch and
    // the sound volume.
    void Awake() override;
    // Sets the sources to the stored sound volume, once the scene has handed them over.
    void Start() override;
    // Stops following the switch and the volume, and gives up the single player.
    void OnDestroy() override;

    // Restarts at a pitch that rises with the combo: 1 + 0.1 × (combo mod 8).
    void PlayPerfectSFX();
    // Restarts the ordinary drop sound.
    void PlayNormalSFX();
    // Heard once even when asked again while it still plays.
    void PlayFailedSFX();
    // Matches the chime to the sound switch.
    void MuteSwitchPerfectSFX();
    // Matches the ordinary drop sound to the sound switch.
    void MuteSwitchNormalSFX();
    // Matches the failed drop sound to the sound switch.
    void MuteSwitchFailedSFX();
    // Plays each sound at its authored volume times the stored sound volume.
    void ApplySoundVolume();

private:
    Subscription mutePerfect_, muteNormal_, muteFailed_, volume_;
    // Each source's own volume as the scene made it, taken the first time it is scaled.
    std::array<std::optional<float>, 3> authored_;
};

// The home-screen music. Survives scene reloads, so it plays on across a restart. Follows the
// sound switch and the music volume of the settings.
class BGMPlayer : public ComponentOf<BGMPlayer>, public Singleton<BGMPlayer> {
public:
    // The looping source the music plays on.
    ObjectRef<AudioSource> HomeBGM;

    // Claims the single player (a later copy removes itself) and follows the sound switch and
    // the music volume.
    void Awake() override;
    // From here on a clip made in the background is picked up when it arrives.
    void Start() override;
    // Waits for music still being made, then gives up the single player.
    void OnDestroy() override;

    // Gives the music its clip, made by `make`: at once, or on a worker thread when
    // `background` (the frame goes on; the music starts when it arrives if it is wanted then).
    // May be called before Awake, while the scene is being built.
    void LoadHomeBGM(std::function<AudioClipPtr()> make, bool background);
    // Gives the music its clip where there are no threads: `step` is called once a frame with
    // a small budget of work until it returns the clip, so no frame waits for it.
    void LoadHomeBGMInSteps(std::function<AudioClipPtr(std::chrono::microseconds)> step);
    // True once the music has its clip.
    bool HomeBGMReady() const;
    // Plays the music, or, while it is still being made, asks for it to start on arrival.
    void PlayHomeBGM();
    // Stops the music and drops a pending request to start it.
    void StopHomeBGM();
    // Sets the music's volume, 0..1.
    void SetBGMVolume(float volume);
    // Matches the music to the sound switch.
    void MuteHomeBGM();
    // Plays the music at its authored volume times the stored music volume.
    void ApplyMusicVolume();

private:
    Routine AwaitHomeBGM();
    Routine StepHomeBGM();
    // Takes the clip once it is made.
    void TakeHomeBGM(AudioClipPtr clip);

    Subscription mute_, volume_;
    // The music's own volume as the scene made it, taken the first time it is scaled.
    std::optional<float> authored_;
    bool wanted_ = false;   // asked to play while there was no clip yet
    bool started_ = false;  // Start ran, so routines may begin
    // The music being made on a worker; shared so a copy of the component stays copyable.
    std::shared_ptr<std::future<AudioClipPtr>> making_;
    // The music being made a step per frame (builds without threads).
    std::function<AudioClipPtr(std::chrono::microseconds)> stepping_;
};

}  // namespace hr
