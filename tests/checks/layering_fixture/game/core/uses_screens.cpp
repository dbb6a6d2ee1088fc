// Wrong: the core reaching up into the screens; the services below it are fine.
#include "game/services/game_services.h"
#include "game/ui/ui_controller.h"
