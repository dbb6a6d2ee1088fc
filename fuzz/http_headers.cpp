// Header lines as they come off the wire, and the date read from them.
#include "engine/net/http_client.h"
#include "fuzz/fuzz_target.h"
#include "game/services/network_time.h"

HR_FUZZ_TARGET(http_headers) {
    const std::string_view text = hr::fuzz::Text(data, size);
    hr::HttpResult answer;
    // libcurl hands over one line at a time, with its line end.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        answer.AddHeaderLine(text.substr(start, end - start));
        start = end;
    }
    for (const auto& [name, value] : answer.headers) {
        HR_FUZZ_CHECK(name.find(':') == std::string::npos);
        HR_FUZZ_CHECK(answer.HeaderValue(name).has_value());
        (void)hr::NetworkTime::ParseHttpDate(value);
    }
    const std::vector<std::string> dates = answer.HeaderValues("date");
    HR_FUZZ_CHECK(dates.empty() == !answer.HeaderValue("Date").has_value());
    if (!dates.empty()) {
        HR_FUZZ_CHECK(*answer.HeaderValue("DATE") == dates.front());
    }
}
