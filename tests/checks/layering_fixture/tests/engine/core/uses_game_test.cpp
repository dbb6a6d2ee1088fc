// Wrong: an engine test that compiles against the game.
#include "engine/core/world.h"
#include "game/content/sound_bank.h"
