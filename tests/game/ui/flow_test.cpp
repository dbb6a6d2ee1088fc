/*
 * Plays the game's screens in simulated frames and checks which panels are shown, the controller's
 * state and mode, the home music and the camera. Each test builds its own ScreensWorld, acts
 * through the UI controller, an event or a click, then steps time until the effect is due. Scene
 * changes are only requested by a call and take hold in WaitForReload, so references to the UI and
 * camera are fetched again after it. Several checks come with no step in between, to prove that an
 * effect happens inside the call itself.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/content/game_setup.h"
#include "game/core/audio_players.h"
#include "game/core/game_controller.h"
#include "game/core/stack_engine.h"
#include "game/scenery/cam_follow.h"
#include "game/services/game_services.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"

namespace hr::test {
namespace {

// A missing player and an unset HomeBGM both read as silence. The restart test therefore asserts
// true first, so that its later false means the music stopped.
bool HomeMusicPlaying() {
    BGMPlayer* bgm = BGMPlayer::Instance();
    return bgm != nullptr && bgm->HomeBGM && bgm->HomeBGM->IsPlaying();
}

CamFollow& Rig(UIController& ui) {
    return *ui.CameraManager;
}

TEST(ScreenFlowTest, BootTextGainsADotEveryThirdOfASecondUntilTheDataIsReady) {
    ScreensWorld w;
    // A launch whose progress is not ready yet: the boot flag is up when the scene starts.
    w.controller().IsOnAppBoot = true;
    w.world().LoadScene(0);
    w.WaitForReload();
    UIController& ui = w.ui();
    ASSERT_TRUE(Shown(ui.Boot.BootloaderRoot));
    EXPECT_FALSE(Shown(ui.Home.HomeUIRoot));

    // The first entry is the text already on display and the time it was read, so the two vectors
    // stay equally long and every later entry marks one change.
    std::vector<std::string> texts{TextOf(ui.Boot.BootloaderText)};
    std::vector<double> changedAt{Time::Elapsed()};
    // Four changes at 0.33 s each end at about 1.32 s, so 1.5 s is enough for the five texts
    // compared below.
    while (Time::Elapsed() < changedAt.front() + 1.5) {
        w.Step();
        if (TextOf(ui.Boot.BootloaderText) != texts.back()) {
            texts.push_back(TextOf(ui.Boot.BootloaderText));
            changedAt.push_back(Time::Elapsed());
        }
    }
    // Fatal, because begin() + 5 would run past the end of a shorter vector.
    ASSERT_GE(texts.size(), 5u);
    const std::vector<std::string> cycle = {"loading data", "loading data.", "loading data..",
                                            "loading data...", "loading data"};
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5), cycle);
    for (std::size_t i = 1; i < changedAt.size(); ++i) {
        // A change is seen only after a whole step, so a gap may be one 60 Hz frame off. 0.33 s is
        // 19.8 frames, which shows as 20 frames or 0.333 s.
        EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 0.33, 1.0 / 60.0 + 1e-3) << i;
    }

    // No step follows before the next checks, so they pass only if the screens switch inside
    // Raise.
    GameServices::OnBootDataLoaded.Raise();
    EXPECT_TRUE(Shown(ui.Home.HomeUIRoot)) << "the home screen comes at once";
    EXPECT_FALSE(Shown(ui.Boot.BootloaderRoot))
        << "and the boot panel goes with it, not a dot later";
    EXPECT_FALSE(w.controller().IsOnAppBoot);
    // The wait plus one frame outlasts whatever part of the 0.33 s was still pending when the
    // event was raised.
    w.StepSeconds(0.33);
    w.Step();
    EXPECT_FALSE(Shown(ui.Boot.BootloaderRoot)) << "the routine's wake-up does not bring it back";
}

TEST(ScreenFlowTest, ARestartStartsTheSameModeAtOnceWithoutHomeIntroOrMusic) {
    ScreensWorld w;
    // Stored before the run, so that the label checked after the restart has a Pro record to show.
    GameServices::Instance()->SetBestProScore(7);
    ASSERT_TRUE(HomeMusicPlaying());
    w.StartRun(GameMode::Pro);
    // Read after StartRun, so whatever the first start adds is already included and only the
    // restart could change it.
    const int rate = w.controller().RateCounter;
    int intros = 0;
    Subscription intro = CamFollow::OnIntroFinish.Subscribe([&intros] { ++intros; });

    w.ui().RestartGame();
    EXPECT_TRUE(w.controller().IsRestartingGame);
    w.WaitForReload();
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    EXPECT_FALSE(gc.IsRestartingGame);
    EXPECT_EQ(gc.CurrentState, GameState::InGame);
    EXPECT_EQ(gc.CurrentGameMode, GameMode::Pro);
    EXPECT_FALSE(Shown(ui.Home.HomeUIRoot));
    EXPECT_TRUE(Shown(ui.InGame.InGameUIRoot));
    EXPECT_EQ(TextOf(ui.InGame.InGameBestScore), "best 7");
    EXPECT_EQ(Rig(ui).transform().Position(), Rig(ui).defaultPositionCam) << "no camera flight";
    // Longer than the intro's 0.5 s wait and 2 s flight, so an intro that had started would have
    // been counted by now.
    w.StepSeconds(3.0);
    EXPECT_EQ(intros, 0);
    EXPECT_FALSE(HomeMusicPlaying());
    EXPECT_EQ(gc.RateCounter, rate) << "a restart is not counted";
}

TEST(ScreenFlowTest, OpenSceneZeroGoesHomeWithoutTheBootPanel) {
    ScreensWorld w;
    w.StartRun(GameMode::Classic);
    w.ui().OpenScene(0);
    w.WaitForReload();
    UIController& ui = w.ui();
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);
    EXPECT_TRUE(Shown(ui.Home.HomeUIRoot));
    EXPECT_TRUE(HomeMusicPlaying());
    // Checked on each of 30 frames, so a panel that flashed up for a single frame would be noticed
    // too.
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(Shown(ui.Boot.BootloaderRoot));
        w.Step();
    }
}

TEST(ScreenFlowTest, TheRunStartsWhenTheIntroEndsNotWhenTheHomePanelIsOut) {
    ScreensWorld w;
    UIController& ui = w.ui();
    const int rate = w.controller().RateCounter;
    const double start = Time::Elapsed();
    // Stays at -1 unless the event comes, in which case the timing check below fails on a negative
    // time.
    double introAt = -1.0;
    Subscription intro =
        CamFollow::OnIntroFinish.Subscribe([&introAt] { introAt = Time::Elapsed(); });
    // Through the home screen's Classic button.
    GameObject* classic = w.world().Find("CLASSIC Mode");
    ASSERT_NE(classic, nullptr);
    w.Click(*classic);
    EXPECT_EQ(ui.SelectedMode(), GameMode::Classic);
    EXPECT_EQ(w.controller().RateCounter, rate + 1);

    // 2.1 s falls between the end of the panel's slide at 2 s and the camera's arrival at about
    // 2.5 s, when the two can be told apart.
    w.StepUntil([&] { return Time::Elapsed() >= start + 2.1; });
    EXPECT_NEAR(ui.Home.HomeUIRoot->transform().Position().x, 1.5f * Canvas::Height(), 1.0f)
        << "the panel is out after 2 s";
    EXPECT_EQ(w.controller().CurrentState, GameState::Home) << "the camera still flies";

    ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }, 60));
    // 2.5 s plus three frames is 2.55 s, and two frames either way allow roughly 2.517 to 2.583 s.
    EXPECT_NEAR(introAt - start, 2.5 + 3.0 / 60.0, 2.0 / 60.0)
        << "0.5 s wait and a 2 s flight, started with the panel's movement";
    EXPECT_EQ(w.controller().CurrentGameMode, GameMode::Classic);
    EXPECT_TRUE(Shown(ui.InGame.InGameUIRoot));
    EXPECT_FALSE(Shown(ui.Home.HomeUIRoot));
    EXPECT_FALSE(HomeMusicPlaying());
    EXPECT_EQ(w.controller().RateCounter, rate + 1);
}

TEST(ScreenFlowTest, PanelMotionsSlideIntoPlaceAndPopIn) {
    ScreensWorld w;
    UIController& ui = w.ui();
    Transform& tr = ui.Home.VersionCode->transform();
    // Copied before any motion, since each motion first displaces the transform and has to bring
    // it back here.
    const glm::vec3 place = tr.Position();

    // The jump to the offset happens inside the call, before any frame. False starts on the left
    // here, while true in MoveVertical starts above.
    ui.MoveHorizontal(tr, false, 50.0f);
    EXPECT_FLOAT_EQ(tr.Position().x, place.x - 50.0f) << "appears 50 units to the left";
    w.StepSeconds(0.5);
    EXPECT_GT(tr.Position().x, place.x - 50.0f);
    EXPECT_LT(tr.Position().x, place.x);
    w.StepSeconds(0.55);
    EXPECT_NEAR(tr.Position().x, place.x, 1e-3f) << "in place after 1 s";
    EXPECT_NEAR(tr.Position().y, place.y, 1e-3f);

    ui.MoveVertical(tr, true, 50.0f);
    EXPECT_FLOAT_EQ(tr.Position().y, place.y + 50.0f) << "from above";
    w.StepSeconds(1.05);
    EXPECT_NEAR(tr.Position().y, place.y, 1e-3f);

    // The scale drops to 0.001 inside the call and is back at 1 within 0.3 + 0.25 s.
    ui.ZoomOut(tr);
    EXPECT_FLOAT_EQ(tr.LocalScale().x, 0.001f);
    w.StepSeconds(0.3);
    EXPECT_GT(tr.LocalScale().x, 0.9f) << "OutBack passes its end before settling";
    w.StepSeconds(0.25);
    EXPECT_NEAR(tr.LocalScale().x, 1.0f, 1e-4f);
}

TEST(ScreenFlowTest, TheCameraFollowsTheFloorsSidewaysInClassicOnly) {
    ScreensWorld w;
    UIController& ui = w.ui();
    // A copy, so it can still be compared after the reload has replaced the rig it came from.
    const glm::vec3 home = Rig(ui).defaultPositionCam;
    ui.CameraManager->SkipIntro();

    StackEngine& classic = w.StartRun(GameMode::Classic);
    // Perfect drops until the floor slides along X, then one that is 0.5 off.
    for (int i = 0; i < 3 && !classic.isMoveOnX; ++i) {
        // Level with the last tile along the axis the floor slides on, so the tower stays centred
        // until the one offset drop.
        PutAt(classic, classic.isMoveOnX ? classic.lastTilePosition.x : classic.lastTilePosition.z);
        w.TapPlayArea();
        w.Step(2);
    }
    // The loop may also stop after three drops. The axis matters because an offset along Z would
    // leave nothing for the camera to follow sideways.
    ASSERT_TRUE(classic.isMoveOnX);
    PutAt(classic, classic.lastTilePosition.x + 0.5f);
    w.TapPlayArea();
    w.Step(2);
    ASSERT_EQ(w.controller().CurrentState, GameState::InGame);
    const float topX = classic.topTile->transform().LocalPosition().x;
    // Well above the 1e-3 tolerance used below, so a camera that never moved could not pass.
    ASSERT_GT(std::abs(topX), 0.1f);
    w.StepSeconds(1.1);
    const glm::vec3 cam = Rig(ui).transform().Position();
    EXPECT_NEAR(cam.x, home.x + topX, 1e-3f);
    EXPECT_NEAR(cam.y, home.y, 1e-3f);
    EXPECT_NEAR(cam.z, home.z, 1e-3f);

    ui.OpenScene(0);
    w.WaitForReload();
    w.ui().CameraManager->SkipIntro();
    StackEngine& pro = w.StartRun(GameMode::Pro);
    PutAt(pro, pro.lastTilePosition.x + 0.3f);
    w.TapPlayArea();
    w.Step(2);
    w.StepSeconds(1.1);
    // Compared exactly, unlike the Classic case, because this camera should not have moved at all.
    EXPECT_EQ(Rig(w.ui()).transform().Position(), home) << "Pro floors are not followed";
}

TEST(ScreenFlowTest, TheModeOptionStartsItsRunLikeARestartAndStaysInIt) {
    GameWorld::Options options;
    options.launch.mode = "pro";
    options.startRun = true;
    // The run is already under way when the constructor returns, so the options must be filled in
    // before it.
    ScreensWorld w(options);
    UIController& ui = w.ui();
    GameController& gc = w.controller();
    EXPECT_EQ(gc.CurrentState, GameState::InGame);
    EXPECT_EQ(gc.CurrentGameMode, GameMode::Pro);
    EXPECT_FALSE(Shown(ui.Home.HomeUIRoot));
    EXPECT_FALSE(Shown(ui.Boot.BootloaderRoot));
    EXPECT_TRUE(Shown(ui.InGame.InGameUIRoot));
    // The progress comes in while the run is played: it does not bring the home screen up,
    // and leaving the run later goes home without the boot panel.
    GameServices::OnBootDataLoaded.Raise();
    w.Step();
    EXPECT_FALSE(Shown(ui.Home.HomeUIRoot));
    EXPECT_EQ(gc.CurrentState, GameState::InGame);
    EXPECT_FALSE(gc.IsOnAppBoot);
    ui.OpenScene(0);
    w.WaitForReload();
    EXPECT_TRUE(Shown(w.ui().Home.HomeUIRoot));
    EXPECT_FALSE(Shown(w.ui().Boot.BootloaderRoot));
    EXPECT_EQ(w.controller().CurrentState, GameState::Home) << "only the first scene launches";
}

TEST(ScreenFlowTest, AnUnattendedAutoplayRunEnds) {
    GameWorld::Options options;
    options.launch.autoplay = "random";
    options.startRun = true;
    ScreensWorld w(options);
    EXPECT_EQ(w.controller().CurrentGameMode, GameMode::Classic);
    // The second-chance offer runs out by itself, then the run ends.
    EXPECT_TRUE(w.StepUntil(
        [] { return GameController::Instance()->CurrentState == GameState::EndGame; }, 60 * 120));
    // Reached once the run ends or after 60 * 120 = 7200 steps, two minutes at 60 a second, so a
    // run that never ends fails here as well.
    EXPECT_TRUE(RunFinished(w.world()));
}

}  // namespace
}  // namespace hr::test
