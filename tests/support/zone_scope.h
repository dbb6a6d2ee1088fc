#pragma once

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace hr::test {

// Puts the process in another time zone (a TZ value such as "UTC0" or "AEST-10") for the
// length of a scope.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace hr::test
