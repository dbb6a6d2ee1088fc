#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/core/replay.h"

namespace hr {

class World;

// How the home music is made: at once while the first scene is built (tests that listen for
// it), on a worker thread and started once ready (windowed play), a slice per frame and
// started once whole (the browser, which has no threads), or not at all (headless runs,
// which have nothing to play it on).
enum class MusicLoading { AtOnce, Background, InSteps, None };

// How the game was launched (from the command line).
struct LaunchOptions {
    std::string mode;       // classic, flip, pro, timer; empty = the home screen
    std::string autoplay;   // perfect, random; empty = a person plays
    bool startRuns = true;  // false: tests start runs themselves
    MusicLoading music = MusicLoading::AtOnce;  // how the home music is made
    // A person plays on their own progress: `mode` starts only when it is unlocked.
    bool modeNeedsUnlock = false;
    // A replay to play from the first frame on (its mode is the launch's mode).
    std::optional<Replay> replay;
};

// What a headless run reports at exit; fields without meaning yet stay empty (null).
struct RunReport {
    // The mode's keyword ("classic" ...).
    std::optional<std::string> mode;
    // The state's keyword ("end_game" ...).
    std::optional<std::string> state;
    // Floors placed in the last run.
    std::optional<int> score;
    // The saved best of that mode.
    std::optional<int> best;
    // Coins won in the run.
    std::optional<int> coins;
    // The saved wallet.
    std::optional<int> balance;
};

// Registers the scene builders of every build index and prepares the launch.
void SetUpGame(World& world, const LaunchOptions& options);
// The report of the run now; all empty when there is no controller.
RunReport CollectRunReport(const World& world);
// True while the home screen is up (the boot panel gone): the first frame it holds is the
// start-up's end as a player sees it.
bool HomeScreenShown(const World& world);
// True once a headless run has nothing more to do (its run is over).
bool RunFinished(const World& world);
// The pictures the scene shows (scene materials, sprites, UI images, glyph atlases), for
// painting them ahead of the first frames.
std::vector<TexturePtr> SceneTextures(const World& world);

}  // namespace hr
