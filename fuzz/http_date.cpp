// The Date header of the time server's answer.
#include <cctype>
#include <chrono>
#include <ctime>

#include "fuzz/fuzz_target.h"
#include "game/services/network_time.h"

// Round-trips each accepted date: the parsed instant is written out again and compared with the
// input, ignoring letter case; rejected input ends the run.
HR_FUZZ_TARGET(http_date) {
    using namespace std::chrono;
    const std::string_view text = hr::fuzz::Text(data, size);
    const auto parsed = hr::NetworkTime::ParseHttpDate(text);
    if (!parsed) {
        return;
    }
    // Taken only from the one fixed-length form, so writing the instant back gives the text.
    const std::time_t t = system_clock::to_time_t(*parsed);
    std::tm utc{};
    HR_FUZZ_CHECK(gmtime_r(&t, &utc) != nullptr);
    // tm_year counts from 1900, so it may run from 70 to 300; the year then fills exactly the four
    // digits of %04d below.
    HR_FUZZ_CHECK(utc.tm_year + 1900 >= 1970 && utc.tm_year + 1900 <= 2200);
    static constexpr const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char back[64];
    std::snprintf(back, sizeof back, "%s, %02d %s %04d %02d:%02d:%02d GMT", DAYS[utc.tm_wday],
                  utc.tm_mday, MONTHS[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    const std::string_view written(back);
    // Compared first, because the loop indexes both texts up to text.size().
    HR_FUZZ_CHECK(written.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, bytes above 127 could reach tolower as negative values, which is
        // undefined.
        HR_FUZZ_CHECK(std::tolower(static_cast<unsigned char>(written[i])) ==
                      std::tolower(static_cast<unsigned char>(text[i])));
    }
}
