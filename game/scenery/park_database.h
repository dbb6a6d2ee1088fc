#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"

namespace hr {

// One park id's prop templates, by the size of the strip they fit.
struct ParkData {
    // The id skins name in SkinParkId.
    int ParkId = 0;
    // Props that fit small strips.
    std::vector<ObjectRef<GameObject>> SmallSizePark;
    // Props that fit middle-sized strips.
    std::vector<ObjectRef<GameObject>> MidSizePark;
    // Props that fit big strips.
    std::vector<ObjectRef<GameObject>> BigSizePark;
};

// The shared park table, on the scene object named "ParkDatabase"; it survives reloads.
class ParkDatabase : public ComponentOf<ParkDatabase>, public Singleton<ParkDatabase> {
public:
    // Every park set, looked up by id.
    std::vector<ParkData> Parks;

    // Claims the shared table (a later copy removes itself).
    void Awake() override;
    // Gives up the shared table.
    void OnDestroy() override;

    // The first entry with that id; null when the table has none.
    const ParkData* GetParkDataById(int parkId) const;
};

}  // namespace hr
