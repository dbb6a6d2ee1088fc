// Wrong: an engine header that knows the game.
#pragma once
#include "engine/core/world.h"
#include "game/core/game_controller.h"
