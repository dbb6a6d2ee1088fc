#include "game/scenery/park_generator.h"

namespace hr {

// Parks arrive with the skins they take their props and colours from; until then a floor
// keeps a bare roof.
void ParkGenerator::CreatePark(bool /*isMoveOnX*/, Transform& /*topTile*/,
                               Transform& /*secondTile*/) {}

void ParkGenerator::ResetPark() {}

}  // namespace hr
