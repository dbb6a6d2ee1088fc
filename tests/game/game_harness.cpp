#include "tests/game/game_harness.h"

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "game/content/launch.h"
#include "game/core/game_controller.h"
#include "game/core/replay_session.h"
#include "game/core/stack_original.h"

namespace hr::test {

GameWorld::GameWorld() : GameWorld(Options{}) {}

GameWorld::GameWorld(const Options& options) {
    Audio::SetDeviceEnabled(false);
    GameEnvironment::Options env;
    env.dataDir = dataDir();
    env.ignoreSettingsFile = true;
    env.jobs = JobMode::FrameSteps;  // the platform answers a frame later, every time
    env.settings = {{"CloudDir", (dataDir() / "cloud").string()},
                    {"Offline", options.online ? "false" : "true"},
                    {"PlayerName", "Tester"}};
    env.settings.insert(env.settings.end(), options.settings.begin(), options.settings.end());
    if (options.prepareData) {
        options.prepareData(dataDir());
    }
    env_ = GameEnvironment::Create(env);
    if (options.prepare) {
        options.prepare(*env_);
    }
    LaunchOptions launch = options.launch;
    launch.startRuns = options.startRun;
    SetUpGame(world(), launch);
    world().LoadSceneNow(0);
    // Start runs; the platform answers the sign-in on the next frame. A replay launched with
    // the world steps these frames with its own frame times.
    const ReplaySession& replays = ReplaySession::Of(world());
    for (int i = 0; i < 2; ++i) {
        world().Step(replays.FrameTime(1.0f / 60.0f));
    }
}

GameWorld::~GameWorld() {
    // The world goes first: its components still use the environment while they close.
    ResetWorld();
    env_.reset();
}

GameController& GameWorld::controller() {
    return *GameController::Instance();
}

GameObject& GameWorld::stack() {
    return *GameObject::Find("Stack");
}

StackOriginal& GameWorld::classic() {
    return *stack().GetComponent<StackOriginal>();
}

void GameWorld::TapPlayArea() {
    Tap({world().ScreenWidth() * 0.5f, world().ScreenHeight() * 0.5f});
}

void GameWorld::StartClassic() {
    GameController& gc = controller();
    gc.CurrentState = GameState::InGame;
    gc.ResetGame();
    classic().StartGame();
    gc.CurrentGameMode = GameMode::Classic;
}

}  // namespace hr::test
