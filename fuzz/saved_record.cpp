// The progress record as the save store and the cloud copy hold it, and the flat JSON records
// under it.
#include <optional>

#include "engine/store/json.h"
#include "fuzz/fuzz_target.h"
#include "game/services/game_services.h"
#include "game/services/saved_data.h"

HR_FUZZ_TARGET(saved_record) {
    using namespace hr;
    const std::string text = GameServices::FromBytes(std::vector<std::uint8_t>(data, data + size));
    if (const std::optional<SavedData> d = SavedData::FromJson(text)) {
        const std::optional<SavedData> again = SavedData::FromJson(d->ToJson());
        HR_FUZZ_CHECK(again && again->ToJson() == d->ToJson());
        HR_FUZZ_CHECK(!d->HoldsMoreThan(*d));
        (void)d->HasProgress();
        (void)d->HasWellFormedTimeStamp();
        (void)IdListContains(d->SkinsOwned, "0");
    }
    if (const JsonReadResult r = Json::Read(fuzz::Text(data, size))) {
        const JsonReadResult again = Json::Read(Json::Write(*r.record));
        HR_FUZZ_CHECK(again.Ok());
    }
}
