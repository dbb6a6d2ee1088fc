#include "engine/net/http_client.h"

namespace hr {

// The browser build asks no server: an address the page did not come from would need the
// server's consent (CORS), and the game needs nothing from the web to play. Answered as the
// network being out of reach, so callers fall back exactly as they do offline.
HttpResult HttpGet(const std::string& url, const HttpOptions& /*options*/) {
    HttpResult result;
    result.failure = HttpFailure::WebError;
    result.error = "no network requests in the browser build (" + url.substr(0, 80) + ")";
    return result;
}

}  // namespace hr
