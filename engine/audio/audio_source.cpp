/*
 * Plays one clip through a source on the shared device or, without one, silently against the
 * world's clock. A nonzero source_ sends queries and settings to the device; zero means they are
 * worked out from an anchor, a clip position paired with the game time at which it held. Play sets
 * the anchor first and then tries the device, so a failure there leaves a silent sound already
 * running. Pitch and loop changes move the anchor before they apply.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace hr {

namespace {
// Game time is a sum of frame steps; a sound that ends within this of a frame counts as done.
constexpr double END_SLACK = 1e-6;
}  // namespace

// Copies the clip and settings only. The device source stays behind, since two components with one
// source id would both delete it.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip_(other.clip_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      mute_(other.mute_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() {
    ReleaseDeviceSource();
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) {
        return;
    }
    Stop();
    if (source_ != 0 && attached_ != nullptr) {
        // Take the old buffer off now, so the device may free it once the clip is gone.
        device_->Attach(source_, nullptr);
        attached_ = nullptr;
    }
    clip_ = std::move(clip);
    ReleaseUnheardPcm();
}

void AudioSource::ReleaseUnheardPcm() {
    // Without a device the samples are never played, only timed: a clip that can read them
    // again lets them go.
    if (clip_ != nullptr && AudioDevice::Unavailable()) {
        clip_->ReleasePcm();
    }
}

void AudioSource::Play() {
    if (clip_ == nullptr) {
        Log::Warning("AudioSource on '" + gameObject().Name() + "' has no clip to play");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().Name() + "' is disabled and cannot play");
        return;
    }
    playing_ = true;
    anchorTime_ = Now();
    anchorPosition_ = 0.0;
    if (!EnsureDeviceSource()) {
        return;
    }
    // attached_ is only compared: replaying the same clip skips the attach step.
    if (attached_ != clip_.get()) {
        if (!device_->Attach(source_, clip_)) {
            Log::Warning("could not upload '" + clip_->Name() + "'; this source plays silently");
            // deviceAsked_ stays set, so this component remains silent from now on, timed from the
            // anchor set above.
            ReleaseDeviceSource();
            return;
        }
        attached_ = clip_.get();
    }
    // Settings changed while there was no source never reached the device, so all are sent before
    // it starts.
    ApplySettings();
    device_->Play(source_);
}

void AudioSource::Stop() {
    playing_ = false;
    if (source_ != 0) {
        device_->Stop(source_);
    }
}

bool AudioSource::IsPlaying() const {
    if (source_ != 0) {
        // The device knows when a clip has run out; playing_ stays true in that case.
        return device_->IsPlaying(source_);
    }
    return SilentPlaying();
}

float AudioSource::PlaybackPosition() const {
    if (!IsPlaying()) {
        return 0.0f;
    }
    if (source_ != 0) {
        return device_->Offset(source_);
    }
    return static_cast<float>(SilentPosition());
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        return;
    }
    // Must precede the change. After 2 s at pitch 1, a switch to 2 gives position 4 at 3 s; with
    // the old anchor the whole 3 s would count double and give 6.
    Rebase();
    // SilentPlaying divides by the pitch, so MIN_PITCH must stay above zero.
    pitch_ = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (source_ != 0) {
        device_->SetPitch(source_, pitch_);
    }
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        return;
    }
    // Kept even while muted, so unmuting brings back the latest volume.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (source_ != 0) {
        device_->SetGain(source_, mute_ ? 0.0f : volume_);
    }
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (source_ != 0) {
        device_->SetGain(source_, mute_ ? 0.0f : volume_);
    }
}

void AudioSource::SetLoop(bool loop) {
    // Folds the looped time first: a 3 s clip looping for 7 s is at 1, so turning the loop off
    // leaves 2 s to play instead of ending it at once.
    Rebase();
    loop_ = loop;
    if (source_ != 0) {
        device_->SetLooping(source_, loop_);
    }
}

void AudioSource::OnDisable() {
    // Keeps the device source and its buffer for the next Play.
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseDeviceSource();
}

bool AudioSource::EnsureDeviceSource() {
    if (source_ != 0) {
        return true;
    }
    if (deviceAsked_) {
        return false;
    }
    // Set before asking, so a failure is remembered too and not retried on each Play.
    deviceAsked_ = true;
    device_ = gameObject().world().GetOrAddSystem<AudioSystem>().Device();
    if (device_ == nullptr) {
        return false;
    }
    source_ = device_->CreateSource();
    if (source_ == 0) {
        Log::Warning("out of sound sources; '" + gameObject().Name() + "' plays silently");
        // A silent source gives up its share, so it does not hold the device open.
        device_.reset();
        return false;
    }
    return true;
}

// The source goes before the device reference, which may be the last one and close the device. A
// second call, as from the destructor after OnDestroy, finds nothing to delete.
void AudioSource::ReleaseDeviceSource() {
    if (source_ != 0) {
        device_->DeleteSource(source_);
        source_ = 0;
    }
    attached_ = nullptr;
    device_.reset();
}

void AudioSource::ApplySettings() {
    device_->SetPitch(source_, pitch_);
    device_->SetGain(source_, mute_ ? 0.0f : volume_);
    device_->SetLooping(source_, loop_);
}

double AudioSource::Now() const {
    return gameObject().world().Clock().time;
}

bool AudioSource::SilentPlaying() const {
    if (!playing_ || clip_ == nullptr) {
        return false;
    }
    if (loop_) {
        return true;
    }
    // Game seconds left from the anchor: a 3 s clip anchored at 1 with pitch 2 has 1 s.
    const double remaining = (static_cast<double>(clip_->Length()) - anchorPosition_) / pitch_;
    return Now() - anchorTime_ < remaining - END_SLACK;
}

double AudioSource::SilentPosition() const {
    const double length = clip_->Length();
    const double position = anchorPosition_ + (Now() - anchorTime_) * pitch_;
    // At position 7 in a 3 s clip, looping gives 1 and a single play gives 3. The length is never
    // zero, as clips have at least one frame.
    return loop_ ? std::fmod(position, length) : std::min(position, length);
}

void AudioSource::Rebase() {
    if (source_ != 0 || !playing_) {
        return;
    }
    // A silent sound that has already ended is marked stopped here; otherwise turning on the loop
    // would bring it back to life.
    if (!SilentPlaying()) {
        playing_ = false;
        return;
    }
    // Computed from the old anchor time, so it must come before that time is replaced.
    anchorPosition_ = SilentPosition();
    anchorTime_ = Now();
}

}  // namespace hr
