// The local game services' file of achievements, leaderboards and events.
#include "engine/platform/local_game_services.h"
#include "fuzz/fuzz_target.h"

HR_FUZZ_TARGET(state_file) {
    std::string error;
    const bool readable =
        hr::LocalGameServices::IsReadableState(hr::fuzz::Text(data, size), &error);
    HR_FUZZ_CHECK(readable == error.empty());
}
