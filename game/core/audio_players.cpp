/*
 * Plays the drop sounds and the home music through sources the scene assigns, and keeps their mute
 * state and volume in step with the settings through GameController's static events. A player
 * subscribes in Awake only after claiming the single instance, so a rejected copy never reacts to
 * them. The music clip comes at once, from a worker thread, or in slices run once a frame;
 * routines that wait for Start collect the last two. A play request made before the clip exists is
 * remembered in wanted_ and honoured on arrival.
 */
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
    // With no source, `authored` stays empty, so a source assigned later still has its own volume
    // captured.
    if (source == nullptr) {
        return;
    }
    // Captured only once, because scaling the current volume again would compound: an authored 0.8
    // at 50 percent gives 0.4, and going back to 100 must give 0.8, not 0.4.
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
    // The slots of authored_ are tied to the sources by position: 0 perfect, 1 normal, 2 failed.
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

    // The second modulo keeps the step in 0..7 even for a negative combo, where % alone gives a
    // negative result: -1 becomes 7. Combo 3 plays at pitch 1.3, combo 7 at 1.7, and combo 8
    // starts over at 1.0.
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
    // AwaitHomeBGM empties making_ when it collects the clip, so a future found here has not been
    // collected yet.
    if (making_ != nullptr && making_->valid() && Instance() == this) {
        making_->wait();  // the worker may not outlive the game
    }
    ReleaseInstance(*this);
}

void BGMPlayer::LoadHomeBGM(std::function<AudioClipPtr()> make, bool background) {
    if (!background) {
        // On this path `make` runs on the calling thread, and only when there is a source to take
        // the clip.
        if (AudioSource* s = HomeBGM.Get()) {
            s->SetClip(make());
        }
        if (wanted_) {
            PlayHomeBGM();
        }
        return;
    }
    // Under way from now; the frame thread looks for it from Start on.
    making_ = std::make_shared<std::future<AudioClipPtr>>(
        std::async(std::launch::async, std::move(make)));
    // Before Start the routine is left for Start to begin, which finds making_ set; either way
    // just one of the two places begins it.
    if (started_) {
        StartRoutine(AwaitHomeBGM());
    }
}

void BGMPlayer::LoadHomeBGMInSteps(std::function<AudioClipPtr(std::chrono::microseconds)> step) {
    stepping_ = std::move(step);
    if (started_) {
        StartRoutine(StepHomeBGM());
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
    if (stepping_) {
        StartRoutine(StepHomeBGM());
    }
}

Routine BGMPlayer::AwaitHomeBGM() {
    // A zero timeout only asks whether the worker is done, so the frame thread never blocks here.
    while (making_->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        co_await NextFrame();
    }
    // Moving the pointer out leaves making_ null, so OnDestroy has nothing left to wait for, while
    // the local keeps the future alive for get().
    std::shared_ptr<std::future<AudioClipPtr>> made = std::move(making_);
    try {
        // get() rethrows on this thread what `make` threw on the worker; a std::exception is
        // logged and the source keeps the clip it had.
        TakeHomeBGM(made->get());
    } catch (const std::exception& e) {
        Log::Error(std::string("the home music could not be made: ") + e.what());
    }
}

Routine BGMPlayer::StepHomeBGM() {
    // A slice of a frame at 60 Hz: the frame's own work keeps the rest.
    constexpr std::chrono::microseconds BUDGET{3000};
    for (;;) {
        AudioClipPtr clip;
        try {
            // A null clip means unfinished work, so the step is called again next frame; 3 ms is
            // under a fifth of a 16.7 ms frame. An exception ends the attempt without a retry.
            clip = stepping_(BUDGET);
        } catch (const std::exception& e) {
            Log::Error(std::string("the home music could not be made: ") + e.what());
            stepping_ = nullptr;
            co_return;
        }
        if (clip != nullptr) {
            // Dropping the function frees whatever it captured as soon as the clip is done.
            stepping_ = nullptr;
            TakeHomeBGM(std::move(clip));
            co_return;
        }
        co_await NextFrame();
    }
}

void BGMPlayer::TakeHomeBGM(AudioClipPtr clip) {
    // A null clip is ignored and leaves wanted_ as it was.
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
    // Music already playing is left alone, so repeated calls do not restart it.
    if (!s->IsPlaying()) {
        s->Play();
    }
}

void BGMPlayer::StopHomeBGM() {
    // Cleared even when there is no source, so a clip that arrives later stays silent until the
    // music is asked for again.
    wanted_ = false;
    if (AudioSource* s = HomeBGM.Get()) {
        s->Stop();
    }
}

void BGMPlayer::SetBGMVolume(float volume) {
    if (AudioSource* s = HomeBGM.Get()) {
        // Bypasses authored_; once that is captured, the next ApplyMusicVolume replaces this value
        // with the authored volume times the stored percent.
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
