/*
 * Performs one HTTP GET with libcurl, blocking the caller, and reports success and failure alike
 * in an HttpResult. HttpGet sets up a handle whose callbacks write into that result through a
 * Transfer, then runs it directly or, when the options hold a cancel flag, through Perform. The
 * checks afterwards go in a fixed order: cancellation, a finished transfer with its status, a body
 * over the limit, then curl's own error.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace hr {
namespace {

void InitCurlOnce() {
    // First requests may come from several threads together; one runs the global setup and the
    // others wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    HttpResult* result;
    std::size_t maxBody;
    bool bodyTooLarge = false;
};

// Called once for each piece of the body, and the limit is checked before appending. With a limit
// of 1000 and 900 bytes held, a piece of 100 still fits, but one of 101 stops the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->result->body.size() + n > t->maxBody) {
        t->bodyTooLarge = true;
        return 0;  // aborts the transfer
    }
    t->result->body.append(data, n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The line is not null-terminated, so its length goes with it. After a redirect, the headers
    // of the earlier answers come through here too.
    t->result->AddHeaderLine(std::string_view(data, n));
    return n;
}

// Failures to reach the server or keep the connection count as web errors; other codes, such as
// too many redirects, do not.
bool IsWebFailure(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SSL_CONNECT_ERROR:
            return true;
        default:
            return false;
    }
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// How often a waiting request looks at its cancel flag.
constexpr int CANCEL_POLL_MS = 20;

// Runs the transfer as curl_easy_perform would, but wakes every few milliseconds to see
// whether it is still wanted.
CURLcode Perform(CURL* c, const std::atomic<bool>& cancel, bool& cancelled) {
    // The multi handle lives only for this call, while `c` stays the caller's. If no result is
    // read, as after a cancel, CURLE_FAILED_INIT is returned, so the caller must look at
    // `cancelled` first.
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) {
        return CURLE_OUT_OF_MEMORY;
    }
    CURLcode rc = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, c) == CURLM_OK) {
        int running = 1;
        while (running > 0) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            // Checked before the cancel flag, so a transfer that has just finished keeps its
            // result.
            if (running == 0) {
                break;
            }
            if (cancel.load()) {
                cancelled = true;
                break;
            }
            // Returns early when the connection has activity, so the interval limits the wait for
            // a cancel without slowing the transfer.
            if (curl_multi_poll(multi, nullptr, 0, CANCEL_POLL_MS, nullptr) != CURLM_OK) {
                break;
            }
        }
        int left = 0;
        // The result has to be read before the handle is removed, since removal discards its
        // message.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                rc = msg->data.result;
            }
        }
        curl_multi_remove_handle(multi, c);
    }
    curl_multi_cleanup(multi);
    return rc;
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
    HttpResult result;
    if (url.empty()) {
        result.failure = HttpFailure::Other;
        result.error = "no address given";
        return result;
    }
    InitCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.failure = HttpFailure::Other;
        result.error = "cannot start a web request";
        return result;
    }
    Transfer transfer{&result, options.MaxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Without the protocol limit an address (or a redirect) could reach file:// and the like.
    if (curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        result.failure = HttpFailure::Other;
        result.error = "this libcurl cannot limit requests to http and https";
        return result;
    }
    // With a limit of 0 a redirect is not followed: a 302 comes back as the answer, without a
    // failure.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, options.MaxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(options.MaxRedirects));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.TotalTimeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.ConnectTimeout.count()));
    // Loopback never goes through a proxy from the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Highrise/" HIGHRISE_VERSION);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);

    bool cancelled = false;
    const CURLcode rc =
        options.Cancel ? Perform(c, *options.Cancel, cancelled) : curl_easy_perform(c);
    if (cancelled) {
        result.failure = HttpFailure::Other;
        result.error = "the request was cancelled";
        return result;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);

    if (rc == CURLE_OK) {
        // To curl a 404 is a completed transfer, so the status is checked here; the body and
        // headers received stay in the result.
        if (result.status >= 400) {
            result.failure = HttpFailure::WebError;
            result.error = "the server answered " + std::to_string(result.status);
        }
        return result;
    }
    // Curl reports the stop made by OnBody as a general write error, so the flag is what gives the
    // real reason.
    if (transfer.bodyTooLarge) {
        result.failure = HttpFailure::Other;
        result.error =
            "the answer is larger than " + std::to_string(options.MaxBodyBytes) + " bytes";
        return result;
    }
    result.failure = IsWebFailure(rc) ? HttpFailure::WebError : HttpFailure::Other;
    // Curl's detailed text is preferred; when it left none, the general text for the code is used.
    result.error = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(rc);
    return result;
}

}  // namespace hr
