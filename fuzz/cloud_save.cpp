// A version file of the cloud copy: its header line, then the progress record it carries.
#include <optional>

#include "engine/platform/local_game_services.h"
#include "fuzz/fuzz_target.h"
#include "game/services/game_services.h"
#include "game/services/saved_data.h"

// Parses arbitrary bytes as a save file, checks what an Ok result promises, then passes the data
// it carries on to the progress reader.
HR_FUZZ_TARGET(cloud_save) {
    using namespace hr;
    using Status = LocalGameServices::SaveFile::Status;
    const LocalGameServices::SaveFile file =
        LocalGameServices::ParseSaveFile(fuzz::Text(data, size));
    // Ok and a problem text exclude each other, so a failure has to explain itself.
    HR_FUZZ_CHECK((file.status == Status::Ok) == file.problem.empty());
    if (file.status != Status::Ok) {
        return;
    }
    HR_FUZZ_CHECK(file.metadata.playedTime.count() >= 0);
    HR_FUZZ_CHECK(file.data.size() <= size);
    // The carried bytes need not form a record, so nullopt passes.
    if (const std::optional<SavedData> d =
            SavedData::FromJson(GameServices::FromBytes(file.data))) {
        (void)d->HasProgress();
        (void)d->HoldsMoreThan(SavedData{});
    }
}
