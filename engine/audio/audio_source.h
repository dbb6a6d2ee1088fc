#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace hr {

class AudioDevice;

// Plays one clip at a time. With an output device the sound is heard and IsPlaying follows the
// device; without one the source runs silently on game time with the same state: playing from
// Play() until the clip's length divided by the pitch has passed, or until Stop() when looping.
class AudioSource : public ComponentOf<AudioSource> {
public:
    // A source with no clip, at pitch 1 and full volume.
    AudioSource() = default;
    // Copies the settings, not the playback; the copy makes its own device source when it
    // first plays.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // The clip it plays; may be null.
    const AudioClipPtr& Clip() const { return clip_; }
    // Changing the clip stops the current sound.
    void SetClip(AudioClipPtr clip);

    // Starts the clip from its beginning (restarts it when already playing). Does nothing, with
    // a warning, without a clip or on a disabled source.
    void Play();
    // Stops the sound; the next Play starts from the beginning.
    void Stop();
    // Whether the clip is sounding (or would be, when silent or muted).
    bool IsPlaying() const;
    // Seconds into the clip; 0 when not playing.
    float PlaybackPosition() const;

    // Playback speed; 1 is as recorded.
    float Pitch() const { return pitch_; }
    // Playback speed (also raises the tone), clamped to [MIN_PITCH, MAX_PITCH].
    void SetPitch(float pitch);
    // Linear gain, 0 to 1.
    float Volume() const { return volume_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    // Whether the source is muted.
    bool Mute() const { return mute_; }
    // A muted source keeps playing at gain 0, so unmuting goes on from where it is.
    void SetMute(bool mute);
    // Whether the clip starts over at its end.
    bool Loop() const { return loop_; }
    // Makes the clip start over at its end until Stop.
    void SetLoop(bool loop);

    // True when this source is heard through the output device.
    bool UsesDevice() const { return source_ != 0; }

    // Stops the sound.
    void OnDisable() override;
    // Gives the device source back.
    void OnDestroy() override;

    // Slowest playback allowed.
    static constexpr float MIN_PITCH = 0.01f;
    // Fastest playback allowed.
    static constexpr float MAX_PITCH = 8.0f;

private:
    bool EnsureDeviceSource();
    void ReleaseDeviceSource();
    void ReleaseUnheardPcm();
    void ApplySettings();
    double Now() const;
    bool SilentPlaying() const;
    double SilentPosition() const;
    // Keeps the silent position continuous when pitch or looping change mid-play.
    void Rebase();

    AudioClipPtr clip_;
    std::shared_ptr<AudioDevice> device_;
    unsigned int source_ = 0;
    const AudioClip* attached_ = nullptr;  // clip whose buffer sits on source_
    bool deviceAsked_ = false;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool loop_ = false;
    // Silent playback: the clip position `anchorPosition_` was reached at game time `anchorTime_`.
    bool playing_ = false;
    double anchorTime_ = 0.0;
    double anchorPosition_ = 0.0;
};

}  // namespace hr
