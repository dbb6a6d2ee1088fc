/*
 * Checks how clips are built from float samples, measured, turned into 16-bit PCM and written as
 * WAV files. The tables of cases feed FromSamples directly, while the WAV test goes all the way
 * round: samples to clip, clip to file, file back to samples, compared with the clip's own PCM.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/support/harness.h"
#include "tests/support/sound_analysis.h"

namespace hr {
namespace {

TEST(AudioClipTest, RejectsMalformedSamples) {
    struct Case {
        std::size_t count;
        int channels;
        int rate;
    };
    // In order: no channels, three channels, a zero rate, a negative rate, no samples, and 101
    // samples, which do not divide into stereo pairs.
    const Case cases[] = {
        {100, 0, 44100}, {100, 3, 44100}, {100, 1, 0},
        {100, 1, -8000}, {0, 1, 44100},   {101, 2, 44100},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(AudioClip::FromSamples(std::vector<float>(c.count), c.channels, c.rate),
                     std::invalid_argument)
            << c.count << " samples, " << c.channels << " channels, " << c.rate << " Hz";
    }
}

TEST(AudioClipTest, LengthCountsFramesNotSamples) {
    struct Case {
        std::size_t count;
        int channels;
        int rate;
        std::size_t frames;
        float seconds;
    };
    // A frame holds one sample per channel: 44100 stereo samples are 22050 frames, or 0.5 s at
    // 44100 Hz.
    const Case cases[] = {
        {44100, 1, 44100, 44100, 1.0f},
        {44100, 2, 44100, 22050, 0.5f},
        {300, 1, 1000, 300, 0.3f},
        {1, 1, 8000, 1, 1.0f / 8000.0f},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::FromSamples(std::vector<float>(c.count), c.channels, c.rate, "x");
        EXPECT_EQ(clip->FrameCount(), c.frames);
        EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
    }
}

TEST(AudioClipTest, Pcm16ClampsRoundsAndSilencesNonFiniteSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto clip =
        AudioClip::FromSamples({0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, -0.25f, nan, inf}, 1, 44100);
    // The scale is 32767 on both sides: 0.5 gives 16383.5 and rounds to 16384, -0.25 gives
    // -8191.75 and rounds to -8192. Infinity becomes silence and is not clamped to full volume as
    // 2.0 is.
    const std::vector<std::int16_t> expected{0, 32767, -32767, 32767, -32767, 16384, -8192, 0, 0};
    EXPECT_EQ(clip->Pcm16(), expected);
}

TEST(AudioClipTest, SavedWavReadsBackAsTheSameStereoPcm) {
    std::vector<float> samples;
    for (int i = 0; i < 441; ++i) {
        samples.push_back(0.6f * std::sin(i * 0.1f));    // left
        samples.push_back(-0.3f * std::cos(i * 0.07f));  // right
    }
    auto clip = AudioClip::FromSamples(samples, 2, 22050, "pair");
    const test::TempDir dir("highrise-wav");
    const std::string path = (dir / "pair.wav").string();
    ASSERT_TRUE(clip->SaveWav(path));
    // A 44-byte header and two bytes per sample: 882 samples make 1808 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + samples.size() * 2);

    auto wav = test::ReadWav16(path);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, 22050);
    const auto& pcm = clip->Pcm16();
    ASSERT_EQ(wav->samples.size(), pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Multiplying by 32768 brings the reader's floats back to whole PCM values; rounding keeps
        // a tiny float error from counting as a difference.
        ASSERT_EQ(static_cast<int>(std::lround(wav->samples[i] * 32768.0f)), pcm[i]) << i;
    }
}

TEST(AudioClipTest, SaveWavReportsAFolderThatIsNotThere) {
    test::CaptureLog();
    const test::TempDir dir("highrise-wav");
    auto clip = AudioClip::FromSamples(std::vector<float>(10), 1, 44100);
    // The folder "missing" is not created, so the file cannot be opened and the call must answer
    // false as well as log.
    EXPECT_FALSE(clip->SaveWav((dir / "missing" / "x.wav").string()));
    EXPECT_TRUE(Log::Contains("could not write sound file"));
}

}  // namespace
}  // namespace hr
