#pragma once

#include "engine/core/game_object.h"

namespace hr {

// Grows a small park on the strip of a floor's roof that a cut leaves uncovered. One per floor.
class ParkGenerator : public ComponentOf<ParkGenerator> {
public:
    ObjectRef<GameObject> Park;
    ObjectRef<GameObject> ParkLawn;
    ObjectRef<GameObject> ParkPropertiesRoot;

    void CreatePark(bool isMoveOnX, Transform& topTile, Transform& secondTile);
    void ResetPark();

    void RemapRefs(RefRemapper& r) override {
        r(Park);
        r(ParkLawn);
        r(ParkPropertiesRoot);
    }
};

}  // namespace hr
