#include "game/scenery/park_database.h"

namespace hr {

void ParkDatabase::Awake() {
    ClaimInstance(*this);
}

void ParkDatabase::OnDestroy() {
    ReleaseInstance(*this);
}

void ParkDatabase::RemapRefs(RefRemapper& r) {
    for (ParkData& park : Parks) {
        for (auto* list : {&park.SmallSizePark, &park.MidSizePark, &park.BigSizePark}) {
            for (ObjectRef<GameObject>& prop : *list) {
                r(prop);
            }
        }
    }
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
