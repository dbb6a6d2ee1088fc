#include "game/content/game_setup.h"

#include "engine/core/world.h"

namespace hr {

void SetUpGame(World& world, const LaunchOptions& /*options*/) {
    // Build index 0 is the game scene; its content grows with the game.
    world.RegisterScene(0, [](World&) {});
}

RunReport CollectRunReport(const World& /*world*/) { return {}; }

bool RunFinished(const World& /*world*/) { return false; }

}  // namespace hr
