// The parts of an HTTP answer that every build reads the same way.
#include "engine/net/http_client.h"

#include <algorithm>
#include <cctype>

namespace hr {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::optional<std::string> HttpResult::HeaderValue(std::string_view name) const {
    for (const Header& h : headers) {
        if (SameName(h.first, name)) {
            return h.second;
        }
    }
    return std::nullopt;
}

void HttpResult::AddHeaderLine(std::string_view raw) {
    if (raw.starts_with("HTTP/")) {
        // A new response (after a redirect or a 100 Continue): only the final one counts.
        headers.clear();
        return;
    }
    if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
        // An old-style folded line continues the previous header.
        if (!headers.empty()) {
            headers.back().second += ' ';
            headers.back().second += Trim(raw);
        }
        return;
    }
    const std::size_t colon = raw.find(':');
    if (colon == std::string_view::npos) {
        return;  // the blank line ending the headers, or junk
    }
    headers.emplace_back(std::string(Trim(raw.substr(0, colon))),
                         std::string(Trim(raw.substr(colon + 1))));
}

std::vector<std::string> HttpResult::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const Header& h : headers) {
        if (SameName(h.first, name)) {
            values.push_back(h.second);
        }
    }
    return values;
}

}  // namespace hr
