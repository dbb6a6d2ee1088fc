/*
 * Checks how an AudioSource behaves when the audio device is turned off and playback is only a
 * clock. The fixture turns the device off, then puts one source on an object in a test world; the
 * tests set a clip, call Play and step the world to move the clock on. Clip length, pitch, looping
 * and the world's time scale decide when a sound ends. Ends are checked a few steps to either
 * side, because time advances in whole steps. The device switch is static state, so it is set
 * before the world is used.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using test::STEP;

// A clip of `seconds` at a low rate: the silent clock only cares about its length.
AudioClipPtr ClipOf(double seconds, int channels = 1) {
    // At 1000 frames a second one frame is a millisecond: 0.25 s gives 250 frames. Two channels
    // double the samples but not the length, so 0.5 s of stereo is 500 frames in 1000 floats.
    // Rounding keeps a product just under a whole number from losing a frame.
    const int rate = 1000;
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    return AudioClip::FromSamples(std::vector<float>(frames * channels, 0.1f), channels, rate);
}

// Without a device every source keeps its state on game time.
class SilentSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::SetDeviceEnabled(false);
        speaker = &tw.world().CreateObject("speaker");
        source = &speaker->AddComponent<AudioSource>();
    }

    // The two pointers below refer to objects made in this world and do not own them.
    test::TestWorld tw;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(SilentSourceTest, PlaysForTheClipLengthDividedByPitch) {
    struct Case {
        double seconds;
        int channels;
        float pitch;
    };
    const Case cases[] = {
        {0.5, 1, 1.0f}, {0.5, 2, 1.0f}, {0.8, 1, 2.0f}, {0.3, 1, 0.5f}, {1.0, 1, 1.7f}};
    // One source serves all the cases, so each must leave it stopped and back at position 0 for
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.seconds << " s, " << c.channels << " ch, pitch " << c.pitch);
        source->SetClip(ClipOf(c.seconds, c.channels));
        source->SetPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Pitch scales the speed: 0.8 s at pitch 2 is heard for 0.4 s, and 0.3 s at pitch 0.5 for
        // 0.6 s.
        const double heard = c.seconds / c.pitch;
        // Three steps short of the end leaves room for rounding to whole steps; the next call
        // makes up the difference.
        tw.StepSeconds(heard - 3 * STEP);
        EXPECT_TRUE(source->IsPlaying());
        tw.StepSeconds(3 * STEP);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(source->PlaybackPosition(), 0.0f);
    }
    EXPECT_FALSE(source->UsesDevice());
    EXPECT_FALSE(Audio::DeviceOpen());
}

TEST_F(SilentSourceTest, LoopingPlaysUntilStopped) {
    source->SetClip(ClipOf(0.25));
    source->SetLoop(true);
    source->Play();
    tw.StepSeconds(2.1);  // eight and a bit lengths
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GE(source->PlaybackPosition(), 0.0f);
    EXPECT_LT(source->PlaybackPosition(), 0.25f);
    // Eight passes of 0.25 s take 2.0 s, which leaves 0.1 s of the 2.1 s in the ninth pass.
    EXPECT_NEAR(source->PlaybackPosition(), 0.1f, 2 * STEP);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // One more step shows that the loop setting, still on, does not start the sound again after
    // Stop.
    tw.Step();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, TurningLoopOffLetsTheCurrentPassFinish) {
    source->SetClip(ClipOf(0.5));
    source->SetLoop(true);
    source->Play();
    tw.StepSeconds(1.1);  // 0.1 s into the third pass
    source->SetLoop(false);
    // With 0.1 s of the 0.5 s pass already played, 0.4 s remain.
    tw.StepSeconds(0.4 - 3 * STEP);
    EXPECT_TRUE(source->IsPlaying());
    tw.StepSeconds(3 * STEP);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, StopEndsAndPlayRestartsFromTheBeginning) {
    source->SetClip(ClipOf(1.0));
    source->Play();
    tw.StepSeconds(0.5);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    // Nothing has stepped since Play, so the position is held to a much tighter tolerance than
    // elsewhere.
    EXPECT_NEAR(source->PlaybackPosition(), 0.0f, 1e-6);
    tw.StepSeconds(1.0 - 3 * STEP);
    EXPECT_TRUE(source->IsPlaying()) << "a restart runs the whole clip again";

    // Play while playing starts over too.
    source->Play();
    // Had the second Play carried on from the old position, the clip would have run out about
    // three steps into this half second.
    tw.StepSeconds(0.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackPosition(), 0.5f, 2 * STEP);
}

TEST_F(SilentSourceTest, MuteKeepsPlayingAndUnmuteGoesOnFromThere) {
    source->SetClip(ClipOf(1.0));
    source->Play();
    tw.StepSeconds(0.2);
    source->SetMute(true);
    tw.StepSeconds(0.4);
    EXPECT_TRUE(source->Mute());
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(false);
    // The 0.4 s spent muted count: 0.2 + 0.4 = 0.6 s, which leaves 0.4 s to play.
    EXPECT_NEAR(source->PlaybackPosition(), 0.6f, 2 * STEP);
    tw.StepSeconds(0.4);
    EXPECT_FALSE(source->IsPlaying()) << "muting must not have paused the clock";
}

TEST_F(SilentSourceTest, PitchChangeMidPlayKeepsThePosition) {
    source->SetClip(ClipOf(1.0));
    source->Play();
    tw.StepSeconds(0.25);
    source->SetPitch(2.0f);
    // The new pitch must apply only from now on. Multiplying all the elapsed time by it would give
    // 0.5 instead of 0.25.
    EXPECT_NEAR(source->PlaybackPosition(), 0.25f, 2 * STEP);
    // 0.75 s of clip left at double speed.
    tw.StepSeconds(0.375 - 3 * STEP);
    EXPECT_TRUE(source->IsPlaying());
    tw.StepSeconds(3 * STEP);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, FollowsGameTimeNotFrames) {
    source->SetClip(ClipOf(0.5));
    source->Play();
    tw.world().SetTimeScale(0.0f);
    // The world still takes its steps here, but at time scale 0 they add no game time.
    tw.Step(120);
    EXPECT_TRUE(source->IsPlaying()) << "a paused game holds the sound's clock";
    tw.world().SetTimeScale(1.0f);
    tw.StepSeconds(0.5);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, ChangingTheClipStopsTheSound) {
    source->SetClip(ClipOf(1.0));
    source->Play();
    tw.Step();
    // The new clip has the same length, so it is the change of clip itself that stops the sound.
    auto other = ClipOf(1.0);
    source->SetClip(other);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), other);
}

TEST_F(SilentSourceTest, WillNotPlayWithoutAClipOrWhileDisabled) {
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Log::Contains("has no clip"));

    source->SetClip(ClipOf(1.0));
    // Here the whole object is inactive; further down only the component is disabled. Play is
    // refused in the first case, and a playing sound is stopped in the second.
    speaker->SetActive(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Log::Contains("disabled"));

    speaker->SetActive(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying()) << "disabling a source stops it";
}

TEST_F(SilentSourceTest, SettingsAreClamped) {
    struct Case {
        float pitch, expectedPitch, volume, expectedVolume;
    };
    // Zero and negative pitch both go to the positive floor, which keeps length / pitch finite.
    // Volume is held between 0 and 1.
    const Case cases[] = {
        {0.0f, AudioSource::MIN_PITCH, -1.0f, 0.0f},
        {-2.0f, AudioSource::MIN_PITCH, 2.5f, 1.0f},
        {100.0f, AudioSource::MAX_PITCH, 0.4f, 0.4f},
        {1.3f, 1.3f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        source->SetPitch(c.pitch);
        source->SetVolume(c.volume);
        EXPECT_FLOAT_EQ(source->Pitch(), c.expectedPitch);
        EXPECT_FLOAT_EQ(source->Volume(), c.expectedVolume);
    }
    // A pitch at the floor still ends: length / MIN_PITCH of game time.
    source->SetPitch(0.0f);
    // Playing at 0.9 s and ended by 1.1 s, a 0.01 s clip puts MIN_PITCH near 0.01. Changing that
    // constant means changing these times.
    source->SetClip(ClipOf(0.01));
    source->Play();
    tw.StepSeconds(0.9);
    EXPECT_TRUE(source->IsPlaying());
    tw.StepSeconds(0.2);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, CopiesTakeTheSettingsButNotThePlayback) {
    auto clip = ClipOf(1.0);
    source->SetClip(clip);
    source->SetPitch(1.5f);
    source->SetVolume(0.3f);
    source->SetMute(true);
    source->SetLoop(true);
    // The source is playing when it is copied, so the copy's silence shows that playback is not
    // carried over.
    source->Play();

    GameObject& copy = Instantiate(*speaker);
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Clip(), clip);
    EXPECT_FLOAT_EQ(copied->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(copied->Volume(), 0.3f);
    EXPECT_TRUE(copied->Mute());
    EXPECT_TRUE(copied->Loop());
    EXPECT_FALSE(copied->IsPlaying());

    // Looping was copied too, and has to be off for the copy to end after 1.0 / 1.5, about 0.67 s.
    copied->SetLoop(false);
    copied->Play();
    source->Stop();
    EXPECT_TRUE(copied->IsPlaying()) << "the copy plays on its own";
    tw.StepSeconds(1.0 / 1.5);
    EXPECT_FALSE(copied->IsPlaying());
}

TEST_F(SilentSourceTest, ClipsThatCanBeReadAgainLetTheirSamplesGoWhileUnheard) {
    // The clips' readers hold a reference to this counter, so it is declared before them and
    // outlives them.
    int reads = 0;
    auto rereadable = [&](const char* name) {
        return AudioClip::FromPcm16(std::vector<std::int16_t>(2000, 5), 1, 1000, name, [&] {
            ++reads;
            return std::vector<std::int16_t>(2000, 5);
        });
    };
    const AudioClipPtr clip = rereadable("on the source");
    const AudioClipPtr waiting = rereadable("on no source yet");
    const AudioClipPtr plain = ClipOf(2.0);
    source->SetClip(clip);
    EXPECT_FALSE(clip->HasPcm()) << "no device will play them";
    EXPECT_TRUE(waiting->HasPcm());
    source->Play();
    EXPECT_FALSE(waiting->HasPcm()) << "let go once a sound found there is no device";
    EXPECT_TRUE(plain->HasPcm()) << "one that cannot read them again keeps them";
    tw.StepSeconds(1.5);
    EXPECT_TRUE(source->IsPlaying());
    // That makes 2.5 s in all, past the 2 s that 2000 samples last at 1000 a second.
    tw.StepSeconds(1.0);
    EXPECT_FALSE(source->IsPlaying()) << "timed by the length it keeps";
    // Timing the sound must not bring the released samples back.
    EXPECT_EQ(reads, 0);
}

TEST(AudioSystemTest, StaysSilentWhenTheDeviceIsTurnedOff) {
    // This test has no fixture, so it turns the device off itself before the audio system is made.
    Audio::SetDeviceEnabled(false);
    test::TestWorld tw;
    EXPECT_FALSE(tw.world().GetOrAddSystem<AudioSystem>().HasDevice());
    EXPECT_FALSE(Audio::DeviceOpen());
}

}  // namespace
}  // namespace hr
