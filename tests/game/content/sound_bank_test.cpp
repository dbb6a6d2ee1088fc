/*
 * Checks the generated sound clips by measuring their samples: level, pitch, loudness over time
 * and how they begin and end. The tests fetch a clip from SoundBank, cut out a stretch with At,
 * and compare figures from the test helpers with limits or with another stretch of the same clip.
 * The home music is also checked as a loop and through a ClipCache in a temporary folder, both
 * made in one go and in small steps. In those cache tests order matters, since a later call must
 * find what an earlier one left on disk.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/content/sound_bank.h"
#include "tests/support/harness.h"
#include "tests/support/sound_analysis.h"

namespace hr {
namespace {

constexpr int RATE = SoundBank::SAMPLE_RATE;

// Turns a time into a sample index within one channel, rounding down. Interleaved stereo has to be
// split with ChannelOf first, or the index would land at the wrong time.
std::size_t At(double seconds) {
    return static_cast<std::size_t>(seconds * RATE);
}

TEST(SoundBankTest, EveryClipIsUnclippedAndStartsAndEndsAtRest) {
    struct Case {
        std::string name;
        AudioClipPtr clip;
        float minLength, maxLength;
    };
    const Case cases[] = {
        {"chime", SoundBank::PerfectChime(), 0.3f, 0.4f},
        {"knock", SoundBank::NormalKnock(), 0.12f, 0.18f},
        {"crumble", SoundBank::FailedCrumble(), 1.1f, 1.3f},
        {"fanfare", SoundBank::NewBestFanfare(), 0.8f, 1.3f},
        {"music", SoundBank::HomeMusic(), 20.0f, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.clip, nullptr);
        EXPECT_EQ(c.clip->SampleRate(), RATE);
        EXPECT_GE(c.clip->Length(), c.minLength);
        EXPECT_LE(c.clip->Length(), c.maxLength);
        // Runs before the peak is taken because NaN compares false with everything, so a search
        // for the largest value could pass over it.
        for (float s : c.clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s));
        }
        const float peak = test::Peak(c.clip->Samples());
        EXPECT_LE(peak, 0.9f);
        EXPECT_GE(peak, 0.3f) << "loud enough to be heard next to the others";
        for (int ch = 0; ch < c.clip->Channels(); ++ch) {
            // The channels are interleaved, so each is pulled out to test its own first and last
            // sample. A clip that begins or ends away from zero is heard as a click.
            const auto channel = test::ChannelOf(c.clip->Samples(), c.clip->Channels(), ch);
            EXPECT_LT(std::abs(channel.front()), 0.01f);
            EXPECT_LT(std::abs(channel.back()), 0.01f);
        }
    }
    EXPECT_EQ(SoundBank::PerfectChime(), SoundBank::PerfectChime()) << "made once, then shared";
}

TEST(SoundBankTest, ChimeRingsAtItsNoteWithOvertonesAndDiesAway) {
    const auto& s = SoundBank::PerfectChime()->Samples();
    // The limits lie about a semitone either side of 784 Hz, so a neighbouring note fails.
    const double hz = test::ZeroCrossingHz(s, RATE, 0, At(0.1));
    EXPECT_GT(hz, 740.0);
    EXPECT_LT(hz, 830.0);
    // Bright: the octave partial is clearly there, but below the fundamental.
    const double fundamental = test::ToneLevel(s, RATE, 0, At(0.1), 784.0);
    const double octave = test::ToneLevel(s, RATE, 0, At(0.1), 1568.0);
    EXPECT_GT(octave, 0.15 * fundamental);
    EXPECT_LT(octave, fundamental);
    EXPECT_LT(test::Rms(s, s.size() - At(0.05), s.size()), 0.1 * test::Rms(s, 0, At(0.05)));
}

TEST(SoundBankTest, KnockIsALowThumpWithAnEarlyClick) {
    const auto& s = SoundBank::NormalKnock()->Samples();
    double total = 0.0, early = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        total += s[i] * s[i];
        // Sums squares, which is energy, so a short loud click weighs more than a long quiet tail.
        early += i < At(0.05) ? s[i] * s[i] : 0.0;
    }
    EXPECT_GT(early, 0.8 * total) << "most of the knock is in its first 50 ms";
    // Starts 30 ms in to keep the click out of the body's pitch, and stops at 120 ms, the shortest
    // length the first test accepts.
    const double body = test::ZeroCrossingHz(s, RATE, At(0.03), At(0.12));
    EXPECT_GT(body, 50.0);
    EXPECT_LT(body, 200.0);
    EXPECT_GT(test::ZeroCrossingHz(s, RATE, 0, At(0.01)), 2.0 * body) << "the click is bright";
}

TEST(SoundBankTest, CrumbleFallsInPitchAndBreaksUpInBursts) {
    const auto& s = SoundBank::FailedCrumble()->Samples();
    // The falling tone: its strongest frequency drops window after window.
    std::vector<double> tone;
    for (double t = 0.0; t < 1.1; t += 0.1) {
        tone.push_back(test::StrongestHz(s, RATE, At(t), At(t + 0.1), 80.0, 600.0));
    }
    // The drop must be strict: two neighbouring windows at the same frequency already fail.
    for (std::size_t i = 1; i < tone.size(); ++i) {
        EXPECT_LT(tone[i], tone[i - 1]) << "window " << i;
    }
    EXPECT_GT(tone.front(), 350.0);
    EXPECT_LT(tone.back(), 180.0);

    // Rubble: loudness jumps back up again and again, into the second half.
    const std::size_t window = At(0.01);
    // Starts huge so that the first window can't count as a jump.
    double previous = 1e9;
    int onsets = 0, lateOnsets = 0;
    for (std::size_t i = 0; i + window <= s.size(); i += window) {
        const double rms = test::Rms(s, i, i + window);
        // An onset is a rise of more than a quarter over the 10 ms window just before. From 0.04
        // the next must pass 0.05, so 0.06 counts. From 0.004 to 0.008 doubles but stays under the
        // 0.01 floor, which keeps near-silence from adding onsets.
        if (rms > 1.25 * previous && rms > 0.01) {
            ++onsets;
            lateOnsets += i > At(0.6) ? 1 : 0;
        }
        previous = rms;
    }
    EXPECT_GE(onsets, 6);
    EXPECT_GE(lateOnsets, 2);
    EXPECT_LT(test::Rms(s, s.size() - At(0.2), s.size()), 0.25 * test::Rms(s, 0, At(0.2)));
}

TEST(SoundBankTest, FanfareClimbsToAHeldChordWellBelowClipping) {
    const auto& s = SoundBank::NewBestFanfare()->Samples();
    EXPECT_LE(test::Peak(s), 0.85f);
    // G4, C5, E5, then G5 on top of the chord: each note's window sounds higher than the last.
    constexpr double STEP = 0.085;
    double previous = 0.0;
    for (int note = 0; note < 4; ++note) {
        // Each window starts 10 ms into its note and lasts 60 ms, ending 15 ms before the next
        // note. For note 2 that is 0.18 s to 0.24 s, with note 3 due at 0.255 s.
        const std::size_t from = At(note * STEP + 0.01);
        const double hz = test::StrongestHz(s, RATE, from, from + At(0.06), 300.0, 900.0);
        // With previous at 0 the first note passes at any positive pitch; after that each must
        // rise by over 10 percent, more than a semitone. The smallest step here, E5 to G5, is
        // about 19 percent.
        EXPECT_GT(hz, previous * 1.1) << "note " << note;
        previous = hz;
    }
    EXPECT_NEAR(previous, 784.0, 25.0);
    // The chord holds: still strong halfway through, then dies away to the end.
    const double held = test::Rms(s, At(0.5), At(0.6));
    EXPECT_GT(held, 0.5 * test::Rms(s, At(0.26), At(0.36)));
    EXPECT_LT(test::Rms(s, s.size() - At(0.03), s.size()), 0.2 * held);
}

// How far the sound jumps where the loop wraps, against its usual sample-to-sample change.
double SeamJump(const std::vector<float>& channel) {
    // Below 1 the wrap is smaller than an ordinary step: a jump of 0.002 against a mean step of
    // 0.004 gives 0.5.
    return std::abs(channel.back() - channel.front()) / test::MeanStep(channel);
}

TEST(SoundBankTest, HomeMusicLoopsWithoutASeam) {
    const auto clip = SoundBank::HomeMusic();
    // Stops the test on a short clip, because the bad cut below is looked for from 10 s on.
    ASSERT_GE(clip->Length(), 20.0f);
    for (int ch = 0; ch < clip->Channels(); ++ch) {
        SCOPED_TRACE(ch);
        const auto channel = test::ChannelOf(clip->Samples(), clip->Channels(), ch);
        EXPECT_LT(SeamJump(channel), 1.0);
        // Around the seam the wave is at rest on both sides, not just at the two end samples.
        EXPECT_LT(test::Peak(channel, channel.size() - 32), 0.01f);
        EXPECT_LT(test::Peak(channel, 0, 32), 0.01f);

        // The same check catches a loop cut in the middle of a note.
        std::size_t cut = At(10.0);
        // Looks for a sample well away from zero. The loop's first sample is below 0.01, so ending
        // on one of at least 0.2 makes a jump of 0.19 or more.
        while (std::abs(channel[cut]) < 0.2f) {
            ++cut;
        }
        // The extra 1 keeps the loud sample itself as the last of the bad loop.
        const std::vector<float> badLoop(channel.begin(), channel.begin() + cut + 1);
        EXPECT_GT(SeamJump(badLoop), 10.0);
    }
}

TEST(SoundBankTest, HomeMusicHasNoDeadStretch) {
    const auto clip = SoundBank::HomeMusic();
    const auto left = test::ChannelOf(clip->Samples(), clip->Channels(), 0);
    const double end = clip->Length();
    for (double t = 0.0; t < end; t += 1.0) {
        // Pulls the last window back so that it still spans a full second. For a clip of 30.5 s, t
        // = 30 measures from 29.5.
        const double from = std::min(t, end - 1.0);
        EXPECT_GT(test::Rms(left, At(from), At(from + 1.0)), 0.03) << "second at " << from;
    }
}

TEST(SoundBankTest, HomeMusicIsKeptInTheCacheFolderAndMadeAgainWhenDamaged) {
    const test::TempDir dir("highrise-music");
    const ClipCache cache(dir.path());
    const auto path = cache.PathFor(SoundBank::HOME_MUSIC_NAME, SoundBank::HomeMusicKey());
    // The folder is new, so this call has to make the music and write the file that the later
    // calls depend on.
    const AudioClipPtr made = SoundBank::HomeMusicFrom(cache);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(made->Pcm16(), SoundBank::HomeMusic()->Pcm16()) << "the same music either way";
    // Noted before the second call, so an unchanged time shows that the file was left alone.
    const auto written = std::filesystem::last_write_time(path);

    const AudioClipPtr read = SoundBank::HomeMusicFrom(cache);
    EXPECT_EQ(read->Pcm16(), made->Pcm16());
    EXPECT_EQ(std::filesystem::last_write_time(path), written) << "read, not written again";

    // Opening for both reading and writing keeps the existing contents, where writing alone would
    // empty the file. Two bytes at offset 1000 are overwritten, and the temporary stream closes at
    // the end of the statement, so the damage is on disk before the next load.
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out).seekp(1000) << "xx";
    EXPECT_EQ(SoundBank::HomeMusicFrom(cache)->Pcm16(), made->Pcm16());
    EXPECT_NE(cache.Load(SoundBank::HOME_MUSIC_NAME, SoundBank::HomeMusicKey()), nullptr)
        << "made again and kept";
}

TEST(SoundBankTest, HomeMusicInStepsIsTheSameMusicMadeASliceAtATimeAndKept) {
    const test::TempDir dir("highrise-music-steps");
    const ClipCache cache(dir.path());
    SoundBank::MusicSteps step = SoundBank::HomeMusicInSteps(cache);
    AudioClipPtr made;
    int calls = 0;
    // A null result means the music is not finished yet. The cap on calls turns a stepper that
    // never finishes into a failed assertion instead of a hang.
    while (made == nullptr && calls < 100000) {
        made = step(std::chrono::microseconds(1));
        ++calls;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_GT(calls, 20) << "a tiny budget makes a block per call, not the whole loop";
    EXPECT_EQ(made->Pcm16(), SoundBank::HomeMusic()->Pcm16());
    EXPECT_NE(cache.Load(SoundBank::HOME_MUSIC_NAME, SoundBank::HomeMusicKey()), nullptr);

    // A new stepper on the same folder, given the same tiny budget, so only the stored copy can
    // explain a clip on its first call.
    SoundBank::MusicSteps again = SoundBank::HomeMusicInSteps(cache);
    const AudioClipPtr read = again(std::chrono::microseconds(1));
    ASSERT_NE(read, nullptr) << "a kept copy comes on the first call";
    EXPECT_EQ(read->Pcm16(), made->Pcm16());
}

}  // namespace
}  // namespace hr
