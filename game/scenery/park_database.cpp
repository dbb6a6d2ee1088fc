/*
 * Registers the shared park table from Awake to OnDestroy; lookups return pointers into Parks,
 * which resizing it can invalidate.
 */
#include "game/scenery/park_database.h"

namespace hr {

void ParkDatabase::Awake() {
    ClaimInstance(*this);
}

void ParkDatabase::OnDestroy() {
    ReleaseInstance(*this);
}

const ParkData* ParkDatabase::GetParkDataById(int parkId) const {
    for (const ParkData& park : Parks) {
        if (park.ParkId == parkId) {
            return &park;
        }
    }
    return nullptr;
}

}  // namespace hr
