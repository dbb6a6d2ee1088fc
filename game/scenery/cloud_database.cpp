/*
 * Registers the shared table and looks styles up by a linear scan; callers must handle null for an
 * unknown id.
 */
#include "game/scenery/cloud_database.h"

namespace hr {

void CloudDatabase::Awake() {
    ClaimInstance(*this);
}

void CloudDatabase::OnDestroy() {
    ReleaseInstance(*this);
}

const CloudData* CloudDatabase::GetCloudData(int cloudId) const {
    for (const CloudData& c : Clouds) {
        if (c.CloudId == cloudId) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace hr
