// The game's sounds, really played through OpenAL. Its wave-file output stands in for a sound
// card: with ALSOFT_CONF pointing at a file holding
//
//   [general]
//   drivers = wave
//   [wave]
//   file = out.wav
//
// OpenAL writes everything it plays to out.wav, in real time. The same works by hand to listen
// to the game or to measure it: ALSOFT_CONF=that.conf ./highrise, then `sox out.wav -n stat`.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "game/content/sound_bank.h"
#include "tests/support/harness.h"
#include "tests/support/sound_analysis.h"

namespace hr {
namespace {

using Clock = std::chrono::steady_clock;

class PlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>("highrise-playback");
        const auto conf = *dir_ / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = int16\n"
                               "channels = stereo\nfrequency = 44100\n"
                               "[wave]\nfile = "
                            << (*dir_ / "out.wav").string() << "\n";
        // OpenAL reads its configuration when it is first used, which is after this.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        Audio::SetDeviceEnabled(true);
    }
    static void TearDownTestSuite() {
        unsetenv("ALSOFT_CONF");
        dir_.reset();
    }

    static std::string Recording() { return (*dir_ / "out.wav").string(); }

    // Waits in real time (the device's clock) until the source is done; the seconds it took.
    static double WaitUntilDone(const AudioSource& source, double limit = 3.0) {
        const auto start = Clock::now();
        while (source.IsPlaying() &&
               std::chrono::duration<double>(Clock::now() - start).count() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    static inline std::unique_ptr<test::TempDir> dir_;
};

struct Segment {
    std::size_t begin, end;  // frames
};

// Stretches of sound separated by at least 60 ms of silence.
std::vector<Segment> FindSounds(const std::vector<float>& mono, int rate) {
    const std::size_t block = rate / 200;  // 5 ms
    std::vector<Segment> found;
    const std::size_t gap = static_cast<std::size_t>(rate) * 60 / 1000;
    for (std::size_t b = 0; b + block <= mono.size(); b += block) {
        if (test::Peak(mono, b, b + block) <= 0.01f) {
            continue;
        }
        if (!found.empty() && b - found.back().end < gap) {
            found.back().end = b + block;  // still the same sound, or a dip inside it
        } else {
            found.push_back({b, b + block});
        }
    }
    return found;
}

TEST_F(PlaybackTest, RecordingHoldsWhatWasPlayedAtItsPitchAndNothingMuted) {
    const auto chime = SoundBank::PerfectChime();
    {
        test::TestWorld tw;
        GameObject& speaker = tw.world().CreateObject("speaker");
        auto& source = speaker.AddComponent<AudioSource>();
        source.SetClip(chime);
        source.Play();
        ASSERT_TRUE(Audio::DeviceOpen());
        ASSERT_TRUE(source.UsesDevice());
        EXPECT_TRUE(source.IsPlaying());
        const double heard = WaitUntilDone(source);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_GT(heard, 0.3) << "the device plays in real time";
        Pause(150);

        source.SetPitch(1.5f);
        source.Play();
        WaitUntilDone(source);
        EXPECT_FALSE(source.IsPlaying());
        Pause(150);

        // Muted: runs, but is not heard.
        auto& quiet = tw.world().CreateObject("quiet").AddComponent<AudioSource>();
        quiet.SetClip(SoundBank::FailedCrumble());
        quiet.SetMute(true);
        quiet.Play();
        Pause(100);
        EXPECT_TRUE(quiet.IsPlaying());
        quiet.Stop();
        EXPECT_FALSE(quiet.IsPlaying());
        Pause(150);
    }
    EXPECT_FALSE(Audio::DeviceOpen()) << "the device closes with the last world";

    auto wav = test::ReadWav16(Recording());
    ASSERT_TRUE(wav.has_value());
    ASSERT_EQ(wav->channels, 2);
    const auto left = test::ChannelOf(wav->samples, 2, 0);
    const auto sounds = FindSounds(left, wav->sampleRate);
    ASSERT_EQ(sounds.size(), 2u) << "two chimes, and the muted knock not heard";

    const auto length = [&](const Segment& s) {
        return static_cast<double>(s.end - s.begin) / wav->sampleRate;
    };
    EXPECT_NEAR(length(sounds[0]), chime->Length(), 0.06);
    EXPECT_NEAR(length(sounds[0]) / length(sounds[1]), 1.5, 0.2);

    // Strongest tone rather than zero crossings: the device dithers its 16-bit output, which
    // adds crossings in the quiet tail.
    const std::size_t window = wav->sampleRate / 10;
    const auto note = [&](const Segment& s) {
        return test::StrongestHz(left, wav->sampleRate, s.begin, s.begin + window, 500.0, 1600.0);
    };
    EXPECT_NEAR(note(sounds[0]), 784.0, 20.0);
    EXPECT_NEAR(note(sounds[1]), 1.5 * 784.0, 30.0);

    // The same clip at the same gain: equally loud, and still far from clipping.
    const float peak = test::Peak(left, sounds[0].begin, sounds[0].end);
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.9f);
    EXPECT_NEAR(test::Peak(left, sounds[1].begin, sounds[1].end), peak, 0.1f * peak);
}

TEST_F(PlaybackTest, DeviceSourcesLoopStopAndShareOneBufferPerClip) {
    test::TestWorld tw;
    auto& a = tw.world().CreateObject("a").AddComponent<AudioSource>();
    auto& b = tw.world().CreateObject("b").AddComponent<AudioSource>();
    const auto knock = SoundBank::NormalKnock();
    a.SetClip(knock);
    a.SetLoop(true);
    a.Play();
    b.SetClip(knock);
    b.SetVolume(0.5f);
    b.Play();
    ASSERT_TRUE(a.UsesDevice());
    ASSERT_TRUE(b.UsesDevice());
    auto& device = *tw.world().GetOrAddSystem<AudioSystem>().Device();
    EXPECT_EQ(device.BufferCount(), 1u);

    WaitUntilDone(b);
    EXPECT_FALSE(b.IsPlaying());
    Pause(static_cast<int>(knock->Length() * 2000));
    EXPECT_TRUE(a.IsPlaying()) << "looping outlasts the clip";
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());

    // Mute with a device keeps the source running at gain 0.
    b.SetClip(SoundBank::PerfectChime());
    b.SetMute(true);
    b.Play();
    EXPECT_EQ(device.BufferCount(), 2u);
    Pause(100);
    EXPECT_TRUE(b.IsPlaying());
    const float mutedAt = b.PlaybackPosition();
    EXPECT_GT(mutedAt, 0.05f);
    b.SetMute(false);
    EXPECT_GE(b.PlaybackPosition(), mutedAt) << "unmuting goes on, it does not restart";
    WaitUntilDone(b);
    EXPECT_FALSE(b.IsPlaying());
}

}  // namespace
}  // namespace hr
