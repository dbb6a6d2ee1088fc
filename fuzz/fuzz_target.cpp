/*
 * Holds the target list, built on first use so static initialisers can register.
 */
#include "fuzz/fuzz_target.h"

#include "engine/core/log.h"

namespace hr::fuzz {

std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

void Prepare() {
    Log::SetCapture(false);
    Log::SetEchoLevel(LogLevel::Error);
}

}  // namespace hr::fuzz
