#pragma once

#include <time.h>

#include <optional>

#include "tests/support/scoped_env.h"

namespace hr::test {

// Puts the process in another time zone (a TZ value such as "UTC0" or "AEST-10") for the
// length of a scope.
class ZoneScope {
public:
    // Sets TZ to `tz` and has the C library read it.
    explicit ZoneScope(const char* tz) : tz_(std::in_place, "TZ", tz) { tzset(); }
    ~ZoneScope() {
        // The old zone is put back before the C library reads it again.
        tz_.reset();
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<ScopedEnv> tz_;
};

}  // namespace hr::test
