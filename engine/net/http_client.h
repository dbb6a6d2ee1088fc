#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hr {

struct HttpOptions {
    // Whole request, from resolving the name to the last body byte.
    std::chrono::milliseconds TotalTimeout{2000};
    std::chrono::milliseconds ConnectTimeout{2000};
    // A larger body is refused rather than held in memory.
    std::size_t MaxBodyBytes = 8 * 1024 * 1024;
    // Redirects are followed only to http/https addresses.
    int MaxRedirects = 3;
    // When it turns true the request ends within a few milliseconds, as a failure that is not
    // a web error (the game is closing and no longer wants the answer).
    std::shared_ptr<const std::atomic<bool>> Cancel;
};

enum class HttpFailure {
    None,
    // The web itself failed us: could not connect, name not resolved, time-out, the connection
    // dropped, or the server answered with a status of 400 or above.
    WebError,
    // Anything else: a bad or non-http address, a body over the limit, a cancelled request,
    // an internal error.
    Other,
};

class HttpResult {
public:
    using Header = std::pair<std::string, std::string>;

    bool Ok() const { return failure == HttpFailure::None; }
    explicit operator bool() const { return Ok(); }
    bool IsWebError() const { return failure == HttpFailure::WebError; }

    // The first header with this name, ignoring letter case.
    std::optional<std::string> HeaderValue(std::string_view name) const;
    // Every header with this name, in the order received.
    std::vector<std::string> HeaderValues(std::string_view name) const;
    // Takes one raw header line as it came off the wire (a status line starts the headers of
    // a new response afresh; a folded line continues the last header; other lines without a
    // colon are ignored).
    void AddHeaderLine(std::string_view line);

    HttpFailure failure = HttpFailure::None;
    // 0 when no response arrived. Kept (with headers and body) for error statuses too.
    int status = 0;
    // Headers of the final response, in the order received.
    std::vector<Header> headers;
    std::string body;
    // Empty on success.
    std::string error;
};

// A blocking GET over plain HTTP or HTTPS, for a worker thread. Never raises a signal, never
// runs a shell.
HttpResult HttpGet(const std::string& url, const HttpOptions& options = {});

}  // namespace hr
