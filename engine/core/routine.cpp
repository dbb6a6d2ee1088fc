// Routine scheduling lives in world.cpp; this unit keeps the awaitables' out-of-line parts.
#include "engine/core/routine.h"
