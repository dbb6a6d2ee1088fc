// Runs recorded as a player plays them (from the home screen, with the camera intro) and
// watched again from the result screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "game/content/launch.h"
#include "game/core/game_controller.h"
#include "game/core/replay_session.h"
#include "game/core/stack_engine.h"
#include "game/core/stack_original.h"
#include "game/services/game_services.h"
#include "game/ui/focus_navigator.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"
#include "tests/support/harness.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;
constexpr float STEP = 1.0f / 60.0f;

// Where every floor of the ring ended, to the bit.
std::vector<glm::vec3> FloorPlaces() {
    std::vector<glm::vec3> out;
    for (const ObjectRef<GameObject>& floor : ActiveEngine()->theStack) {
        if (const GameObject* f = floor.Get()) {
            out.push_back(f->transform().LocalPosition());
            out.push_back(f->transform().LocalScale());
        }
    }
    return out;
}

// A Classic run chosen on the home screen, tapped every `every` frames until it ends.
void PlayFromHome(ScreensWorld& w, int every) {
    w.Click("CLASSIC Mode");
    ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }));
    int frame = 0;
    ASSERT_TRUE(w.StepUntil([&] {
        if (w.controller().CurrentState == GameState::InGame && ++frame % every == 0) {
            w.TapPlayArea();
        }
        return w.controller().CurrentState == GameState::EndGame;
    }));
    w.Step(2);  // the recording ends on the frame after
}

void StepReplay(World& world) {
    world.Step(ReplaySession::Of(world).FrameTime(STEP));
}

TEST(RecordedRuns, ARunFromTheHomeScreenPlaysBackTheSameOnAFreshScene) {
    Replay recorded;
    std::vector<glm::vec3> places;
    int score = 0;
    int coins = 0;
    {
        ScreensWorld w;
        PlayFromHome(w, 47);
        const ReplaySession& session = ReplaySession::Of(w.world());
        ASSERT_TRUE(session.LastRun().has_value());
        recorded = *session.LastRun();
        places = FloorPlaces();
        score = w.controller().CurrentScore();
        coins = w.controller().CurrentCoins;
    }
    ASSERT_GT(score, 2);
    EXPECT_EQ(recorded.score, score);
    EXPECT_EQ(recorded.coins, coins);
    EXPECT_EQ(recorded.endState, static_cast<int>(GameState::EndGame));
    // The run started after the engines' step of its frame: that frame steps nothing back.
    EXPECT_EQ(recorded.frames.front().dt, 0.0f);

    GameWorld::Options o;
    o.launch.replay = recorded;
    o.startRun = true;
    GameWorld replay(o);
    ReplaySession& session = ReplaySession::Of(replay.world());
    while (!session.AtEnd()) {
        StepReplay(replay.world());
    }
    EXPECT_EQ(replay.controller().CurrentScore(), score);
    EXPECT_EQ(replay.controller().CurrentCoins, coins);
    EXPECT_EQ(FloorPlaces(), places);
    // Its result screen: the fresh scene's best is still 0 (a replay stores none), and a run
    // that beats nothing stored is no new best.
    replay.Step(120);
    EXPECT_EQ(replay.controller().CurrentBestScore(), 0);
    GameObject* ui = GameObject::Find("UIController");
    ASSERT_NE(ui, nullptr);
    const UIController& screens = *ui->GetComponent<UIController>();
    ASSERT_TRUE(Shown(screens.Result.ResultUIRoot));
    EXPECT_FALSE(Shown(screens.Result.NewBestBanner));
}

std::string FocusedName() {
    const FocusNavigator* focus = FocusNavigator::Current();
    const Button* b = focus != nullptr ? focus->Focused() : nullptr;
    return b != nullptr ? b->gameObject().Name() : "(none)";
}

// A run played on the keys and a gamepad alone: chosen with Tab and Enter, floors dropped with
// A, paused with Start and resumed with Enter on the button focused by itself, paused again,
// the settings reached with the arrows and Tab and closed with the back key, resumed with
// Start, the second-chance offer taken with A. Read back from its file, it plays the same on a
// fresh scene.
TEST(RecordedRuns, ARunOnTheKeysAndAGamepadPlaysBackTheSame) {
    Replay recorded;
    std::vector<glm::vec3> places;
    int score = 0;
    int coins = 0;
    {
        ScreensWorld w;
        ScriptedInput& in = w.input();
        const auto press = [&](Key key) {
            in.PressKey(key);
            w.Step(2);
        };
        const auto step = [&](FocusStep s) {
            in.Focus(s);
            w.Step();
            return FocusedName();
        };
        for (int i = 0; i < 30 && FocusedName() != "CLASSIC Mode"; ++i) {
            step(FocusStep::Next);
        }
        ASSERT_EQ(FocusedName(), "CLASSIC Mode");
        ASSERT_EQ(step(FocusStep::Right), "FLIP Mode Locked");
        ASSERT_EQ(step(FocusStep::Left), "CLASSIC Mode");
        press(Key::Enter);
        ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }));
        for (int i = 0; i < 3; ++i) {
            w.Step(37);
            press(Key::PadA);
        }
        ASSERT_GE(w.controller().CurrentScore(), 1);

        // The player steered on the home screen, so the pause screen focuses RESUME by itself.
        press(Key::PadStart);
        ASSERT_EQ(w.controller().CurrentState, GameState::InPause);
        w.StepSeconds(0.7);
        ASSERT_EQ(FocusedName(), "Resume");
        press(Key::Enter);
        ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }));
        w.Step(29);
        press(Key::PadA);

        press(Key::PadStart);
        w.StepSeconds(0.7);
        ASSERT_EQ(FocusedName(), "Resume");
        ASSERT_EQ(step(FocusStep::Down), "Restart");
        ASSERT_EQ(step(FocusStep::Next), "Home");
        ASSERT_EQ(step(FocusStep::Down), "Pause Settings");
        press(Key::Enter);
        ASSERT_TRUE(Shown(w.ui().PopUpDialogRoot));
        w.StepSeconds(0.7);
        in.Back();
        w.Step(2);
        ASSERT_TRUE(w.StepUntil([&] { return !Shown(w.ui().PopUpDialogRoot); }, 120));
        w.StepSeconds(0.3);
        press(Key::PadStart);
        ASSERT_TRUE(w.StepUntil([&] { return w.controller().CurrentState == GameState::InGame; }));

        // A until the run ends: a miss brings the offer, which A takes once it has settled.
        int frame = 0;
        ASSERT_TRUE(w.StepUntil([&] {
            if (++frame % 41 == 0) {
                in.PressKey(Key::PadA);
            }
            return w.controller().CurrentState == GameState::EndGame;
        }));
        // The last floor is still falling: where it is now is where the replay's end finds it.
        places = FloorPlaces();
        score = w.controller().CurrentScore();
        coins = w.controller().CurrentCoins;
        ASSERT_EQ(w.classic().SecondChanceCount, 0) << "the offer was taken";
        w.Step(2);  // the recording ends on the frame after
        const ReplaySession& session = ReplaySession::Of(w.world());
        ASSERT_TRUE(session.LastRun().has_value());
        recorded = *session.LastRun();
    }
    EXPECT_TRUE(recorded.keysSteer);
    EXPECT_EQ(recorded.score, score);
    const ReplayRead read = DecodeReplay(EncodeReplay(recorded));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.replay, recorded);

    GameWorld::Options o;
    o.launch.replay = read.replay;
    o.startRun = true;
    GameWorld replay(o);
    ReplaySession& session = ReplaySession::Of(replay.world());
    while (!session.AtEnd()) {
        StepReplay(replay.world());
    }
    EXPECT_EQ(replay.classic().SecondChanceCount, 0);
    EXPECT_EQ(replay.controller().CurrentScore(), score);
    EXPECT_EQ(replay.controller().CurrentCoins, coins);
    EXPECT_EQ(FloorPlaces(), places);
}

TEST(RecordedRuns, TheResultScreenReplaysTheRunWithoutPayingOrStoring) {
    ScreensWorld w;
    PlayFromHome(w, 53);
    const int score = w.controller().CurrentScore();
    ASSERT_TRUE(w.StepUntil([] { return GameObject::Find("Replay Button") != nullptr; }, 600));
    w.Step(90);  // the result screen settles
    const int balance = w.controller().MyCoins();
    const std::vector<glm::vec3> places = FloorPlaces();

    w.Click("Replay Button");
    ReplaySession& session = ReplaySession::Of(w.world());
    ASSERT_TRUE(session.Playing());
    for (int i = 0; i < 30; ++i) {
        StepReplay(w.world());
    }
    EXPECT_TRUE(Shown(ObjectRef<GameObject>(GameObject::Find("Replay Banner"))));
    EXPECT_TRUE(GameServices::Instance()->WritesHeld());
    // A tap of the player's only skips: the run goes on as recorded.
    w.TapPlayArea();
    StepReplay(w.world());
    StepReplay(w.world());
    EXPECT_TRUE(session.Skipping());
    while (!session.AtEnd()) {
        StepReplay(w.world());
    }
    EXPECT_EQ(w.controller().CurrentScore(), score);
    EXPECT_EQ(FloorPlaces(), places);
    w.Step(300);  // its result screen comes and stays
    EXPECT_EQ(w.controller().MyCoins(), balance);

    // Once it has ended a tap leaves it, for the home screen.
    w.TapPlayArea();
    w.Step(1);
    w.WaitForReload();
    EXPECT_FALSE(session.Playing());
    EXPECT_FALSE(GameServices::Instance()->WritesHeld());
    EXPECT_EQ(w.controller().CurrentState, GameState::Home);
}

TEST(RecordedRuns, ABoardPlaysTheBestRunKeptOfItsMode) {
    // The boards open for a signed-in player.
    GameWorld::Options online;
    online.online = true;
    ScreensWorld w(online);
    PlayFromHome(w, 41);
    const int score = w.controller().CurrentScore();
    ReplaySession& session = ReplaySession::Of(w.world());
    ASSERT_NE(session.Store(), nullptr);
    const std::filesystem::path best = session.Store()->BestOf(0);
    ASSERT_TRUE(w.StepUntilFor([&] { return std::filesystem::exists(best); }, 5s));
    w.controller().CurrentState = GameState::Home;
    w.world().LoadScene(0);
    w.WaitForReload();
    w.Step(120);

    w.ui().ShowLeaderboards(GameMode::Classic);
    ASSERT_TRUE(w.StepUntil([] { return GameObject::Find("Watch Best Run") != nullptr; }, 120));
    w.Step(30);
    w.Click("Watch Best Run");
    ASSERT_TRUE(session.Playing());
    while (!session.AtEnd()) {
        StepReplay(w.world());
    }
    EXPECT_EQ(w.controller().CurrentScore(), score);
    EXPECT_EQ(w.controller().CurrentState, GameState::EndGame);
}

}  // namespace
}  // namespace hr::test
