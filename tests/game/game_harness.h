#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/content/game_setup.h"
#include "game/services/game_environment.h"
#include "tests/support/harness.h"

namespace hr {
class GameController;
class StackOriginal;
class GameObject;
}  // namespace hr

namespace hr::test {

// The real game scene in a headless world: a fresh data directory, no sound device, the
// platform offline unless asked otherwise. The scene is built and its first frame run.
class GameWorld : public TestWorld {
public:
    // How the game is launched and what it finds on disk.
    struct Options {
        // The command line's options, as the game would take them.
        LaunchOptions launch;
        // Lets the platform sign in (offline by default).
        bool online = false;
        bool startRun = false;  // leave the run starter in the scene
        // Runs once the environment is made, before the scene (stored progress, cloud copies).
        std::function<void(GameEnvironment&)> prepare;
        // Settings on top of the test defaults, e.g. {"RateUrl", "https://..."}.
        std::vector<std::pair<std::string, std::string>> settings;
        // Writes files into the fresh data directory before anything reads it.
        std::function<void(const std::filesystem::path&)> prepareData;
    };
    // The game as it starts with no options.
    GameWorld();
    // The game launched with `options`.
    explicit GameWorld(const Options& options);
    // The world goes before the environment its components still use.
    ~GameWorld();

    // The scene's game controller.
    GameController& controller();
    // The Classic engine on the stack.
    StackOriginal& classic();
    // The scene's "Stack" object, which holds the mode engines.
    GameObject& stack();
    // Taps the middle of the screen, where the play area is.
    void TapPlayArea();
    // Starts a Classic run the way a restart does.
    void StartClassic();

private:
    std::unique_ptr<GameEnvironment> env_;
};

}  // namespace hr::test
