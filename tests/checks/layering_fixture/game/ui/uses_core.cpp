// Fine: the screens use the core, the skins and their own folder.
#include "game/core/game_controller.h"
#include "game/skins/building_skinner.h"
#include "game/ui/widgets.h"
