#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace hr {

enum class GameState : int {
    Home = 0,
    SkinShop = 1,
    InGame = 2,
    InPause = 3,
    EndingGame = 4,
    EndGame = 5,
    OnSecondChance = 6,  // declared; nothing enters it
};

// Also the mode id of the progress record, the leaderboards and the unlocks.
enum class GameMode : int { Classic = 0, Flip = 1, Pro = 2, Timer = 3 };

struct GameModeData {
    int ModeId = 0;
    std::string ModeName;
    int ModeUnlockCost = 0;
};

enum class BuildingSkinType : int { Coin = 0, Ruby = 1 };

// One building skin of the catalogue; SkinId equals its index.
struct BuildingSkin {
    int SkinId = 0;
    std::string Name;
    int Price = 0;
    BuildingSkinType SkinType = BuildingSkinType::Coin;
    TexturePtr SkinTexture;
    // The roofs (and undersides) of floors and rubble, tinted to go with the facade.
    TexturePtr SkinRoof;
    SpritePtr SkinPreview;
    int SkinParkId = 0;
    glm::vec4 SkinParkColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 SkinParkBorderColor{1.0f, 1.0f, 1.0f, 1.0f};
    SpritePtr SkinSky;
    // The tint the sky deepens toward as the tower climbs (multiplied; white leaves it).
    glm::vec4 SkinSkyDeep{1.0f, 1.0f, 1.0f, 1.0f};
    int SkinCloudId = 0;
};

const char* ModeKeyword(GameMode mode);  // "classic", "flip", "pro", "timer"
const char* StateKeyword(GameState state);

}  // namespace hr
