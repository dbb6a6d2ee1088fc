#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <type_traits>

namespace hr {
namespace {

// libcurl and the TLS, Kerberos and LDAP libraries under it take several megabytes once mapped
// and set up, which a game that never asks a server (the default settings) has no use for. So
// the library is loaded on the first request, on whichever worker makes it; the headers fix
// the ABI, whose soname has been libcurl.so.4 since 2006.
constexpr const char* CURL_LIBRARY = "libcurl.so.4";

struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// Null, with the reason in `error`, when the library cannot be loaded or set up; tried once.
const CurlApi* Curl(std::string& error) {
    static std::string failure;
    static const CurlApi* const api = []() -> const CurlApi* {
        void* library = dlopen(CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            failure = std::string("cannot load ") + CURL_LIBRARY + ": " + (why ? why : "?");
            return nullptr;
        }
        static CurlApi a;
        bool found = true;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            found = found && fn != nullptr;
        };
        bind(a.globalInit, "curl_global_init");
        bind(a.easyInit, "curl_easy_init");
        bind(a.easySetopt, "curl_easy_setopt");
        bind(a.easyPerform, "curl_easy_perform");
        bind(a.easyGetinfo, "curl_easy_getinfo");
        bind(a.easyCleanup, "curl_easy_cleanup");
        bind(a.easyStrerror, "curl_easy_strerror");
        bind(a.multiInit, "curl_multi_init");
        bind(a.multiAddHandle, "curl_multi_add_handle");
        bind(a.multiPerform, "curl_multi_perform");
        bind(a.multiPoll, "curl_multi_poll");
        bind(a.multiInfoRead, "curl_multi_info_read");
        bind(a.multiRemoveHandle, "curl_multi_remove_handle");
        bind(a.multiCleanup, "curl_multi_cleanup");
        if (!found) {
            failure = std::string(CURL_LIBRARY) + " is too old for this game";
            return nullptr;
        }
        if (a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = "cannot set up libcurl";
            return nullptr;
        }
        return &a;
    }();
    if (api == nullptr) {
        error = failure;
    }
    return api;
}

struct Transfer {
    HttpResult* result;
    std::size_t maxBody;
    bool bodyTooLarge = false;
};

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
    t->result->AddHeaderLine(std::string_view(data, n));
    return n;
}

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
    const CurlApi* api;
    void operator()(CURL* c) const { api->easyCleanup(c); }
};

// How often a waiting request looks at its cancel flag.
constexpr int CANCEL_POLL_MS = 20;

// Runs the transfer as curl_easy_perform would, but wakes every few milliseconds to see
// whether it is still wanted.
CURLcode Perform(const CurlApi& api, CURL* c, const std::atomic<bool>& cancel, bool& cancelled) {
    CURLM* multi = api.multiInit();
    if (multi == nullptr) {
        return CURLE_OUT_OF_MEMORY;
    }
    CURLcode rc = CURLE_FAILED_INIT;
    if (api.multiAddHandle(multi, c) == CURLM_OK) {
        int running = 1;
        while (running > 0) {
            if (api.multiPerform(multi, &running) != CURLM_OK) {
                break;
            }
            if (running == 0) {
                break;
            }
            if (cancel.load()) {
                cancelled = true;
                break;
            }
            if (api.multiPoll(multi, nullptr, 0, CANCEL_POLL_MS, nullptr) != CURLM_OK) {
                break;
            }
        }
        int left = 0;
        while (CURLMsg* msg = api.multiInfoRead(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                rc = msg->data.result;
            }
        }
        api.multiRemoveHandle(multi, c);
    }
    api.multiCleanup(multi);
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
    const CurlApi* api = Curl(result.error);
    if (api == nullptr) {
        result.failure = HttpFailure::Other;
        return result;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(api->easyInit(), CurlDeleter{api});
    if (!curl) {
        result.failure = HttpFailure::Other;
        result.error = "cannot start a web request";
        return result;
    }
    Transfer transfer{&result, options.MaxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    api->easySetopt(c, CURLOPT_URL, url.c_str());
    api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    // Without the protocol limit an address (or a redirect) could reach file:// and the like.
    if (api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        api->easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        result.failure = HttpFailure::Other;
        result.error = "this libcurl cannot limit requests to http and https";
        return result;
    }
    api->easySetopt(c, CURLOPT_FOLLOWLOCATION, options.MaxRedirects > 0 ? 1L : 0L);
    api->easySetopt(c, CURLOPT_MAXREDIRS, static_cast<long>(options.MaxRedirects));
    api->easySetopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.TotalTimeout.count()));
    api->easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                    static_cast<long>(options.ConnectTimeout.count()));
    // Loopback never goes through a proxy from the environment.
    api->easySetopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api->easySetopt(c, CURLOPT_USERAGENT, "Highrise/" HIGHRISE_VERSION);
    api->easySetopt(c, CURLOPT_ERRORBUFFER, errorText);
    api->easySetopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    api->easySetopt(c, CURLOPT_WRITEDATA, &transfer);
    api->easySetopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
    api->easySetopt(c, CURLOPT_HEADERDATA, &transfer);

    bool cancelled = false;
    const CURLcode rc =
        options.Cancel ? Perform(*api, c, *options.Cancel, cancelled) : api->easyPerform(c);
    if (cancelled) {
        result.failure = HttpFailure::Other;
        result.error = "the request was cancelled";
        return result;
    }
    long status = 0;
    api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);

    if (rc == CURLE_OK) {
        if (result.status >= 400) {
            result.failure = HttpFailure::WebError;
            result.error = "the server answered " + std::to_string(result.status);
        }
        return result;
    }
    if (transfer.bodyTooLarge) {
        result.failure = HttpFailure::Other;
        result.error =
            "the answer is larger than " + std::to_string(options.MaxBodyBytes) + " bytes";
        return result;
    }
    result.failure = IsWebFailure(rc) ? HttpFailure::WebError : HttpFailure::Other;
    result.error = errorText[0] != '\0' ? std::string(errorText) : api->easyStrerror(rc);
    return result;
}

}  // namespace hr
