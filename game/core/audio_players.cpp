#include "game/core/audio_players.h"

#include <chrono>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/core/audio_volumes.h"
#include "game/core/game_controller.h"

namespace hr {
namespace {
bool SoundOn() {
    return GameController::Get().IsAudioOn;
}

// Sets `source` to its authored volume (kept in `authored` the first time) times `percent`.
void Scale(AudioSource* source, std::optional<float>& authored, int percent) {
    if (source == nullptr) {
        return;
    }
    if (!authored) {
        authored = source->Volume();
    }
    source->SetVolume(*authored * AudioVolumes::Gain(percent));
}
}  // namespace

void SFXPlayer::Awake() {
    if (!ClaimInstance(*this)) {
        return;
    }
    mutePerfect_ = GameController::OnMuteAudio.Subscribe([this] { MuteSwitchPerfectSFX(); });
    muteNormal_ = GameController::OnMuteAudio.Subscribe([this] { MuteSwitchNormalSFX(); });
    muteFailed_ = GameController::OnMuteAudio.Subscribe([this] { MuteSwitchFailedSFX(); });
    volume_ = GameController::OnVolumeChanged.Subscribe([this] { ApplySoundVolume(); });
}

void SFXPlayer::Start() {
    // The scene hands the sources over after Awake.
    if (Instance() == this) {
        ApplySoundVolume();
    }
}

void SFXPlayer::OnDestroy() {
    mutePerfect_.Reset();
    muteNormal_.Reset();
    muteFailed_.Reset();
    volume_.Reset();
    ReleaseInstance(*this);
}

void SFXPlayer::ApplySoundVolume() {
    const int percent = AudioVolumes::Sound();
    Scale(PerfectSFX.Get(), authored_[0], percent);
    Scale(NormalSFX.Get(), authored_[1], percent);
    Scale(FailedSFX.Get(), authored_[2], percent);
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
    volume_ = GameController::OnVolumeChanged.Subscribe([this] { ApplyMusicVolume(); });
}

void BGMPlayer::OnDestroy() {
    mute_.Reset();
    volume_.Reset();
    if (making_ != nullptr && making_->valid() && Instance() == this &&
        making_->wait_for(std::chrono::seconds(0)) != std::future_status::deferred) {
        making_->wait();  // the worker may not outlive the game
    }
    ReleaseInstance(*this);
}

void BGMPlayer::LoadHomeBGM(std::function<AudioClipPtr()> make, bool background) {
    if (!background) {
        if (AudioSource* s = HomeBGM.Get()) {
            s->SetClip(make());
        }
        if (wanted_) {
            PlayHomeBGM();
        }
        return;
    }
    // Under way from now; the frame thread looks for it from Start on. The browser build has no
    // threads: there it is made on the frame thread, once the first frame has been shown.
#ifdef __EMSCRIPTEN__
    constexpr std::launch WHERE = std::launch::deferred;
#else
    constexpr std::launch WHERE = std::launch::async;
#endif
    making_ = std::make_shared<std::future<AudioClipPtr>>(std::async(WHERE, std::move(make)));
    if (started_) {
        StartRoutine(AwaitHomeBGM());
    }
}

void BGMPlayer::Start() {
    if (Instance() == this) {
        ApplyMusicVolume();  // the scene hands the source over after Awake
    }
    started_ = true;
    if (making_ != nullptr) {
        StartRoutine(AwaitHomeBGM());
    }
}

Routine BGMPlayer::AwaitHomeBGM() {
    for (;;) {
        const std::future_status status = making_->wait_for(std::chrono::seconds(0));
        if (status == std::future_status::ready) {
            break;
        }
        co_await NextFrame();
        if (status == std::future_status::deferred) {
            break;  // made by get() below, a frame after the first
        }
    }
    std::shared_ptr<std::future<AudioClipPtr>> made = std::move(making_);
    AudioClipPtr clip;
    try {
        clip = made->get();
    } catch (const std::exception& e) {
        Log::Error(std::string("the home music could not be made: ") + e.what());
        co_return;
    }
    if (AudioSource* s = HomeBGM.Get(); s != nullptr && clip != nullptr) {
        s->SetClip(std::move(clip));
        if (wanted_) {
            PlayHomeBGM();
        }
    }
}

bool BGMPlayer::HomeBGMReady() const {
    const AudioSource* s = HomeBGM.Get();
    return s != nullptr && s->Clip() != nullptr;
}

void BGMPlayer::PlayHomeBGM() {
    AudioSource* s = HomeBGM.Get();
    if (s == nullptr) {
        return;
    }
    if (s->Clip() == nullptr) {
        wanted_ = true;  // starts when it arrives
        return;
    }
    wanted_ = false;
    if (!s->IsPlaying()) {
        s->Play();
    }
}

void BGMPlayer::StopHomeBGM() {
    wanted_ = false;
    if (AudioSource* s = HomeBGM.Get()) {
        s->Stop();
    }
}

void BGMPlayer::SetBGMVolume(float volume) {
    if (AudioSource* s = HomeBGM.Get()) {
        s->SetVolume(volume);
    }
}

void BGMPlayer::ApplyMusicVolume() {
    Scale(HomeBGM.Get(), authored_, AudioVolumes::Music());
}

void BGMPlayer::MuteHomeBGM() {
    if (AudioSource* s = HomeBGM.Get()) {
        s->SetMute(!SoundOn());
    }
}

}  // namespace hr
