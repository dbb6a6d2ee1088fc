#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

// Where the player is: a screen, or a phase of a run.
enum class GameState : int {
    Home = 0,
    SkinShop = 1,
    InGame = 2,
    InPause = 3,
    // The missed floor is falling; the result comes next.
    EndingGame = 4,
    EndGame = 5,
    OnSecondChance = 6,  // declared; nothing enters it
};

// Also the mode id of the progress record, the leaderboards and the unlocks.
enum class GameMode : int { Classic = 0, Flip = 1, Pro = 2, Timer = 3 };

// A mode as the home screen offers it.
struct GameModeData {
    // A GameMode value.
    int ModeId = 0;
    // Shown on the unlock panel.
    std::string ModeName;
    // Coins to unlock; 0 for a mode that is free.
    int ModeUnlockCost = 0;
};

// The currency a skin is bought with.
enum class BuildingSkinType : int { Coin = 0, Ruby = 1 };

// One building skin of the catalogue; SkinId equals its index.
struct BuildingSkin {
    // Index into the catalogue.
    int SkinId = 0;
    // Shown in the skin shop.
    std::string Name;
    // In coins or rubies, as SkinType says.
    int Price = 0;
    // Which currency Price is in.
    BuildingSkinType SkinType = BuildingSkinType::Coin;
    // The facade laid over every side face.
    TexturePtr SkinTexture;
    // The roofs (and undersides) of floors and rubble, tinted to go with the facade.
    TexturePtr SkinRoof;
    // The picture on the shop's card.
    SpritePtr SkinPreview;
    // Which set of park props grows on the roof strips that cuts uncover.
    int SkinParkId = 0;
    // The lawn the park fades to once grown.
    glm::vec4 SkinParkColor{0.0f, 1.0f, 0.0f, 1.0f};
    // The park panel's colour while it grows, around the lawn.
    glm::vec4 SkinParkBorderColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The backdrop behind the tower.
    SpritePtr SkinSky;
    // The tint the sky deepens toward as the tower climbs (multiplied; white leaves it).
    glm::vec4 SkinSkyDeep{1.0f, 1.0f, 1.0f, 1.0f};
    // Which cloud style drifts across the sky.
    int SkinCloudId = 0;
};

// The keyword of a mode on the command line and in logs.
const char* ModeKeyword(GameMode mode);  // "classic", "flip", "pro", "timer"
// The state as a lowercase keyword ("in_game") for logs and the headless report.
const char* StateKeyword(GameState state);

}  // namespace hr
