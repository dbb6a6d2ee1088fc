/*
 * Drives the game's sound-effect and music players inside a GameWorld and reads the results from
 * their audio sources: pitch, mute, playing state and playback position. Time passes only when a
 * test steps frames, so a position noted before some steps and compared afterwards tells whether a
 * sound went on, restarted or stood still. The last two tests launch without music and hand
 * BGMPlayer a small clip of their own, once from a blocking loader and once from a stepper. Both
 * check that a request made before the clip exists is remembered.
 */
#include <chrono>
#include <future>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "tests/game/game_harness.h"

namespace hr {
namespace {

using test::GameWorld;

TEST(AudioPlayersTest, PerfectPitchFollowsTheComboAndRestartsInsteadOfOverlapping) {
    GameWorld gw;
    GameController& gc = gw.controller();
    SFXPlayer& sfx = *SFXPlayer::Instance();
    AudioSource& perfect = *sfx.PerfectSFX;
    // The rows fit 1 + 0.1 * (combo mod 8): 7 gives 1.7, 8 drops back to 1.0 and 9 gives 1.1
    // again. The last row checks that a lost combo returns to the plain pitch.
    const struct {
        int combo;
        float pitch;
    } table[] = {{1, 1.1f}, {7, 1.7f}, {8, 1.0f}, {9, 1.1f}, {0, 1.0f}};
    for (const auto& row : table) {
        gc.SetCurrentCombo(row.combo);
        sfx.PlayPerfectSFX();
        EXPECT_NEAR(perfect.Pitch(), row.pitch, 1e-5f) << row.combo;
        EXPECT_TRUE(perfect.IsPlaying());
    }
    // Moves the sound off its start; at position 0 a restart could not show as a smaller value.
    gw.Step(3);
    const float before = perfect.PlaybackPosition();
    sfx.PlayPerfectSFX();
    EXPECT_LT(perfect.PlaybackPosition(), before) << "restarted from the top";
}

TEST(AudioPlayersTest, FailureSoundIsHeardOnceAndMuteReachesAllFourSources) {
    GameWorld gw;
    SFXPlayer& sfx = *SFXPlayer::Instance();
    BGMPlayer& bgm = *BGMPlayer::Instance();
    sfx.PlayFailedSFX();
    gw.Step(10);
    const float pos = sfx.FailedSFX->PlaybackPosition();
    // Unlike the perfect sound, a second request while this one is playing must leave it running.
    sfx.PlayFailedSFX();
    EXPECT_GE(sfx.FailedSFX->PlaybackPosition(), pos) << "not started over";

    bgm.PlayHomeBGM();
    gw.Step(30);
    // Taken before muting, so the larger position at the end shows that the music moved on rather
    // than starting again.
    const float music = bgm.HomeBGM->PlaybackPosition();
    gw.controller().MuteAudio();
    for (AudioSource* s :
         {sfx.PerfectSFX.Get(), sfx.NormalSFX.Get(), sfx.FailedSFX.Get(), bgm.HomeBGM.Get()}) {
        EXPECT_TRUE(s->Mute());
    }
    EXPECT_TRUE(bgm.HomeBGM->IsPlaying()) << "muted music plays on silently";
    gw.Step(30);
    gw.controller().UnMuteAudio();
    EXPECT_FALSE(bgm.HomeBGM->Mute());
    EXPECT_GT(bgm.HomeBGM->PlaybackPosition(), music);
}

TEST(AudioPlayersTest, MusicAndMuteSurviveASceneReload) {
    GameWorld gw;
    BGMPlayer& bgm = *BGMPlayer::Instance();
    bgm.PlayHomeBGM();
    gw.controller().MuteAudio();
    gw.Step(20);
    const float pos = bgm.HomeBGM->PlaybackPosition();
    // The reload happens with the music playing and muted, so both states have to carry over along
    // with the player object itself.
    gw.world().LoadScene(0);
    gw.Step(3);
    EXPECT_EQ(BGMPlayer::Instance(), &bgm);
    EXPECT_TRUE(bgm.HomeBGM->IsPlaying());
    EXPECT_TRUE(bgm.HomeBGM->Mute());
    EXPECT_GT(bgm.HomeBGM->PlaybackPosition(), pos);
    bgm.PlayHomeBGM();
    EXPECT_GT(bgm.HomeBGM->PlaybackPosition(), pos) << "playing music is not restarted";
}

TEST(AudioPlayersTest, MusicMadeOnAWorkerStartsOnArrivalOnlyIfStillWanted) {
    struct Case {
        const char* what;
        bool stopFirst;
        bool playing;
    };
    const Case cases[] = {{"asked for while being made", false, true},
                          {"stopped again before it came", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld::Options o;
        o.launch.music = MusicLoading::None;  // as headless runs: nothing is made
        GameWorld gw(o);
        BGMPlayer& bgm = *BGMPlayer::Instance();
        bgm.PlayHomeBGM();
        gw.Step(5);
        EXPECT_FALSE(bgm.HomeBGMReady());
        EXPECT_FALSE(bgm.HomeBGM->IsPlaying());
        EXPECT_FALSE(Log::Contains("no clip")) << "a missing clip is no fault";

        // Holds the loader back until the test lets go, so the frames stepped in between surely
        // run without a clip, however fast the worker is.
        std::promise<void> release;
        // A shared future can be copied, which lets the loader lambda carry its own.
        std::shared_future<void> go = release.get_future().share();
        const AudioClipPtr clip = AudioClip::FromSamples(std::vector<float>(4410, 0.1f), 1, 44100);
        bgm.LoadHomeBGM(
            [go, clip] {
                // Blocks the thread it runs on. On the test's own thread it would never return,
                // since the release comes further down.
                go.wait();
                return clip;
            },
            true);
        bgm.PlayHomeBGM();
        if (c.stopFirst) {
            bgm.StopHomeBGM();
        }
        gw.Step(10);  // the frames go on while it is made
        EXPECT_FALSE(bgm.HomeBGMReady());
        release.set_value();
        // The worker finishes in its own time, not on a known frame, so this steps until the clip
        // has arrived, within a limit.
        ASSERT_TRUE(gw.StepUntil([&] { return bgm.HomeBGMReady(); }, 600));
        EXPECT_EQ(bgm.HomeBGM->Clip(), clip);
        // The clip arrives in both cases; only the one where the request still stands may start
        // playing.
        EXPECT_EQ(bgm.HomeBGM->IsPlaying(), c.playing);
    }
}

TEST(AudioPlayersTest, MusicMadeInStepsTakesASmallSliceOfEachFrameAndStartsWhenWhole) {
    GameWorld::Options o;
    o.launch.music = MusicLoading::None;
    GameWorld gw(o);
    BGMPlayer& bgm = *BGMPlayer::Instance();
    bgm.PlayHomeBGM();
    const AudioClipPtr clip = AudioClip::FromSamples(std::vector<float>(4410, 0.1f), 1, 44100);
    std::vector<std::chrono::microseconds> budgets;
    // Stands in for the real stepper: it records each budget, returns null four times for "not
    // yet" and hands over the clip on the fifth call.
    bgm.LoadHomeBGMInSteps([&](std::chrono::microseconds budget) -> AudioClipPtr {
        budgets.push_back(budget);
        return budgets.size() == 5 ? clip : nullptr;
    });
    ASSERT_TRUE(gw.StepUntil([&] { return bgm.HomeBGMReady(); }, 60));
    EXPECT_EQ(budgets.size(), 5u) << "one step a frame, none after the clip came";
    for (std::chrono::microseconds b : budgets) {
        // A 60 Hz frame lasts about 16.7 ms, so 4 ms leaves roughly three quarters of it to the
        // game.
        EXPECT_LE(b, std::chrono::milliseconds(4)) << "a slice of a 60 Hz frame";
    }
    EXPECT_EQ(bgm.HomeBGM->Clip(), clip);
    EXPECT_TRUE(bgm.HomeBGM->IsPlaying()) << "asked for while being made";
    // More frames after the clip came: any further call to the stepper would add a sixth budget.
    gw.Step(5);
    EXPECT_EQ(budgets.size(), 5u);
}

}  // namespace
}  // namespace hr
