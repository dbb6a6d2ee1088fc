#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"

namespace hr {

// One park id's prop templates, by the size of the strip they fit.
struct ParkData {
    int ParkId = 0;
    std::vector<ObjectRef<GameObject>> SmallSizePark;
    std::vector<ObjectRef<GameObject>> MidSizePark;
    std::vector<ObjectRef<GameObject>> BigSizePark;
};

// The shared park table, on the scene object named "ParkDatabase"; it survives reloads.
class ParkDatabase : public ComponentOf<ParkDatabase>, public Singleton<ParkDatabase> {
public:
    std::vector<ParkData> Parks;

    void Awake() override;
    void OnDestroy() override;

    // The first entry with that id; null when the table has none.
    const ParkData* GetParkDataById(int parkId) const;
};

}  // namespace hr
