#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"

namespace hr {

class AudioSource;

// The three drop sounds. Survives scene reloads and follows the sound switch.
class SFXPlayer : public ComponentOf<SFXPlayer>, public Singleton<SFXPlayer> {
public:
    ObjectRef<AudioSource> PerfectSFX;
    ObjectRef<AudioSource> NormalSFX;
    ObjectRef<AudioSource> FailedSFX;

    void Awake() override;
    void OnDestroy() override;

    // Restarts at a pitch that rises with the combo: 1 + 0.1 × (combo mod 8).
    void PlayPerfectSFX();
    void PlayNormalSFX();
    // Heard once even when asked again while it still plays.
    void PlayFailedSFX();
    void MuteSwitchPerfectSFX();
    void MuteSwitchNormalSFX();
    void MuteSwitchFailedSFX();

private:
    Subscription mutePerfect_, muteNormal_, muteFailed_;
};

// The home-screen music. Survives scene reloads, so it plays on across a restart.
class BGMPlayer : public ComponentOf<BGMPlayer>, public Singleton<BGMPlayer> {
public:
    ObjectRef<AudioSource> HomeBGM;

    void Awake() override;
    void OnDestroy() override;

    void PlayHomeBGM();
    void StopHomeBGM();
    void SetBGMVolume(float volume);
    void MuteHomeBGM();

private:
    Subscription mute_;
};

}  // namespace hr
