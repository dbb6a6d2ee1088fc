// The replay file: as it comes, and with its checksum made right, so that the reader's checks
// behind the checksum see the input too.
#include "game/core/replay.h"
#include "fuzz/fuzz_target.h"

namespace {

void Check(std::string_view bytes) {
    const hr::ReplayRead read = hr::DecodeReplay(bytes);
    if (!read.error.empty()) {
        return;
    }
    // What was read writes back as a file that reads the same.
    const std::string again = hr::EncodeReplay(read.replay);
    HR_FUZZ_CHECK(again.size() <= hr::REPLAY_MAX_BYTES * 2);
    const hr::ReplayRead reread = hr::DecodeReplay(again);
    HR_FUZZ_CHECK(reread.error.empty());
    HR_FUZZ_CHECK(reread.replay == read.replay);
}

}  // namespace

HR_FUZZ_TARGET(replay) {
    const std::string_view text = hr::fuzz::Text(data, size);
    Check(text);
    std::string sealed(text);
    const std::uint32_t sum = hr::ReplayChecksum(sealed);
    for (int i = 0; i < 4; ++i) {
        sealed.push_back(static_cast<char>(sum >> (8 * i)));
    }
    Check(sealed);
}
