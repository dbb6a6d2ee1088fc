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

// Limits and a cancel switch for one request.
struct HttpOptions {
    // Whole request, from resolving the name to the last body byte.
    std::chrono::milliseconds TotalTimeout{2000};
    // Connecting alone, from resolving the name to an open connection.
    std::chrono::milliseconds ConnectTimeout{2000};
    // A larger body is refused rather than held in memory.
    std::size_t MaxBodyBytes = 8 * 1024 * 1024;
    // Redirects are followed only to http/https addresses.
    int MaxRedirects = 3;
    // When it turns true the request ends within a few milliseconds, as a failure that is not
    // a web error (the game is closing and no longer wants the answer).
    std::shared_ptr<const std::atomic<bool>> Cancel;
};

// Why a request gave no usable answer, in the two kinds callers tell apart.
enum class HttpFailure {
    None,
    // The web itself failed us: could not connect, name not resolved, time-out, the connection
    // dropped, or the server answered with a status of 400 or above.
    WebError,
    // Anything else: a bad or non-http address, a body over the limit, a cancelled request,
    // an internal error.
    Other,
};

// What one request brought back, or why it failed.
class HttpResult {
public:
    // A header's name and value, as received.
    using Header = std::pair<std::string, std::string>;

    // Whether a response arrived with a status below 400 within the limits.
    bool Ok() const { return failure == HttpFailure::None; }
    // As Ok().
    explicit operator bool() const { return Ok(); }
    // Whether the failure was the web's own (see HttpFailure::WebError).
    bool IsWebError() const { return failure == HttpFailure::WebError; }

    // The first header with this name, ignoring letter case.
    std::optional<std::string> HeaderValue(std::string_view name) const;
    // Every header with this name, in the order received.
    std::vector<std::string> HeaderValues(std::string_view name) const;
    // Takes one raw header line as it came off the wire (a status line starts the headers of
    // a new response afresh; a folded line continues the last header; other lines without a
    // colon are ignored).
    void AddHeaderLine(std::string_view line);

    // None on success; else which kind of failure.
    HttpFailure failure = HttpFailure::None;
    // 0 when no response arrived. Kept (with headers and body) for error statuses too.
    int status = 0;
    // Headers of the final response, in the order received.
    std::vector<Header> headers;
    // The final response's body, at most MaxBodyBytes.
    std::string body;
    // Empty on success.
    std::string error;
};

// A blocking GET over plain HTTP or HTTPS, for a worker thread. Never raises a signal, never
// runs a shell.
HttpResult HttpGet(const std::string& url, const HttpOptions& options = {});

}  // namespace hr
