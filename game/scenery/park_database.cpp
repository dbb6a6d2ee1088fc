#include "game/scenery/park_database.h"

#include <algorithm>

#include "game/skins/building_skinner.h"

namespace hr {

void ParkDatabase::Awake() {
    ClaimInstance(*this);
    // The worn skin's set is made when the skin is put on, not at the first cut of a run.
    skinPark_ = BuildingSkinner::OnSkinParkChanged.Subscribe([this](int parkId) {
        if (!IsDestroyed()) {
            GetParkDataById(parkId);
        }
    });
}

void ParkDatabase::OnDestroy() {
    ReleaseInstance(*this);
}

const ParkData* ParkDatabase::GetParkDataById(int parkId) {
    for (const ParkData& park : Parks) {
        if (park.ParkId == parkId) {
            return &park;
        }
    }
    if (!MakePark) {
        return nullptr;
    }
    std::optional<ParkData> made = MakePark(gameObject(), parkId);
    if (!made) {
        return nullptr;
    }
    // Props already grown are copies sharing the meshes, so the old set's templates can go.
    std::erase_if(Parks, [this](const ParkData& park) {
        if (std::find(built_.begin(), built_.end(), park.ParkId) == built_.end()) {
            return false;
        }
        for (const auto* list : {&park.SmallSizePark, &park.MidSizePark, &park.BigSizePark}) {
            for (const ObjectRef<GameObject>& t : *list) {
                if (GameObject* obj = t.Get(); obj != nullptr && !obj->IsDestroyed()) {
                    Destroy(*obj);
                }
            }
        }
        return true;
    });
    built_ = {parkId};
    made->ParkId = parkId;
    Parks.push_back(std::move(*made));
    return &Parks.back();
}

}  // namespace hr
