#include "game/core/audio_players.h"

#include "engine/audio/audio_source.h"
#include "game/core/game_controller.h"

namespace hr {
namespace {
bool SoundOn() {
    return GameController::Get().IsAudioOn;
}
}  // namespace

void SFXPlayer::Awake() {
    if (!ClaimInstance(*this)) {
        return;
    }
    mutePerfect_ = GameController::OnMuteAudio.Subscribe([this] { MuteSwitchPerfectSFX(); });
    muteNormal_ = GameController::OnMuteAudio.Subscribe([this] { MuteSwitchNormalSFX(); });
    muteFailed_ = GameController::OnMuteAudio.Subscribe([this] { MuteSwitchFailedSFX(); });
}

void SFXPlayer::OnDestroy() {
    mutePerfect_.Reset();
    muteNormal_.Reset();
    muteFailed_.Reset();
    ReleaseInstance(*this);
}

void SFXPlayer::PlayPerfectSFX() {
    AudioSource* s = PerfectSFX.Get();
    if (s == nullptr) {
        return;
    }
    if (s->IsPlaying()) {
        s->Stop();
    }
    const int combo = GameController::Get().CurrentCombo();

    const int step = ((combo % 8) + 8) % 8;
    s->SetPitch(1.0f + 0.1f * static_cast<float>(step));
    s->Play();
}

void SFXPlayer::PlayNormalSFX() {
    if (AudioSource* s = NormalSFX.Get()) {
        if (s->IsPlaying()) {
            s->Stop();
        }
        s->Play();
    }
}

void SFXPlayer::PlayFailedSFX() {
    if (AudioSource* s = FailedSFX.Get(); s != nullptr && !s->IsPlaying()) {
        s->Play();
    }
}

void SFXPlayer::MuteSwitchPerfectSFX() {
    if (AudioSource* s = PerfectSFX.Get()) {
        s->SetMute(!SoundOn());
    }
}
void SFXPlayer::MuteSwitchNormalSFX() {
    if (AudioSource* s = NormalSFX.Get()) {
        s->SetMute(!SoundOn());
    }
}
void SFXPlayer::MuteSwitchFailedSFX() {
    if (AudioSource* s = FailedSFX.Get()) {
        s->SetMute(!SoundOn());
    }
}

void BGMPlayer::Awake() {
    if (!ClaimInstance(*this)) {
        return;
    }
    mute_ = GameController::OnMuteAudio.Subscribe([this] { MuteHomeBGM(); });
}

void BGMPlayer::OnDestroy() {
    mute_.Reset();
    ReleaseInstance(*this);
}

void BGMPlayer::PlayHomeBGM() {
    if (AudioSource* s = HomeBGM.Get(); s != nullptr && !s->IsPlaying()) {
        s->Play();
    }
}

void BGMPlayer::StopHomeBGM() {
    if (AudioSource* s = HomeBGM.Get()) {
        s->Stop();
    }
}

void BGMPlayer::SetBGMVolume(float volume) {
    if (AudioSource* s = HomeBGM.Get()) {
        s->SetVolume(volume);
    }
}

void BGMPlayer::MuteHomeBGM() {
    if (AudioSource* s = HomeBGM.Get()) {
        s->SetMute(!SoundOn());
    }
}

}  // namespace hr
