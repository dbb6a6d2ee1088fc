#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/event.h"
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

// The shared park table, on the scene object named "ParkDatabase"; it survives reloads. Sets
// that MakePark builds are made when first asked for and only the one in use is kept: a tower
// shows one skin's park at a time.
class ParkDatabase : public ComponentOf<ParkDatabase>, public Singleton<ParkDatabase> {
public:
    // Builds one park id's templates below the table's object; nothing for an unknown id.
    using ParkMaker = std::function<std::optional<ParkData>(GameObject& table, int parkId)>;

    // The park sets held now, looked up by id.
    std::vector<ParkData> Parks;
    // Makes the sets the table lacks; unset, the table holds only what was put in Parks.
    ParkMaker MakePark;

    // Claims the shared table (a later copy removes itself).
    void Awake() override;
    // Gives up the shared table.
    void OnDestroy() override;

    // The first entry with that id, built now when MakePark knows it (dropping the other built
    // sets); null when neither has it.
    const ParkData* GetParkDataById(int parkId);

private:
    std::vector<int> built_;  // the ids in Parks that MakePark made
    Subscription skinPark_;
};

}  // namespace hr
