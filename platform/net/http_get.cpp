/*
 * Fetches one http or https address with libcurl and returns a filled HttpResponse, reporting
 * failures in its error text. HttpGet checks the address, sets up a transfer and blocks until it
 * ends; meanwhile OnBody collects the body up to the cap and OnProgress watches the cancel flag,
 * both through a shared Transfer. HttpGetAsync runs the same call on another thread.
 */
#include "platform/net/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// libcurl's process-wide set-up, once, before the first transfer of any thread.
void EnsureCurl() {
    // A function-local static is initialised once even when several threads arrive together; the
    // others wait for it.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

// Lives on HttpGet's stack and is handed to both callbacks, so it must outlast curl_easy_perform.
struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    bool stoppedAtCap = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The inner min keeps the unsigned subtraction from wrapping. With a cap of 10 and 8 bytes
    // held, room is 2: a chunk of 5 adds 2 bytes and stops the transfer, while a chunk of 2 fits
    // exactly and is not marked truncated.
    const size_t room = t->request->maxBodyBytes - std::min(t->request->maxBodyBytes, t->response->body.size());
    t->response->body.append(data, std::min(bytes, room));
    if (bytes > room) {
        // Returning fewer bytes than given ends the transfer: nothing past the cap is read.
        t->response->truncated = true;
        t->stoppedAtCap = true;
        return 0;
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A nonzero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. Without a
    // cancel flag the transfer simply goes on.
    return t->request->cancel && t->request->cancel->load() ? 1 : 0;
}

} // namespace

bool IsHttpUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head.rfind("http://", 0) == 0) return url.size() > 7;
    if (head.rfind("https://", 0) == 0) return url.size() > 8;
    return false;
}

HttpResponse HttpGet(const HttpRequest& request) {
    HttpResponse response;
    if (!IsHttpUrl(request.url)) {
        response.error = "only http and https addresses are fetched";
        return response;
    }
    EnsureCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP client could not start";
        return response;
    }
    Transfer transfer{&request, &response, false};
    // The lower bound gives 1 ms for zero or negative input, because libcurl takes a timeout of 0
    // as no limit. The upper bound is 3600 seconds, or 3600000 ms.
    const long timeoutMs = static_cast<long>(std::clamp(request.timeoutSeconds, 0.001, 3600.0) * 1000.0);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Worker threads: no signals for name look-ups.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl leaves the progress callback uncalled unless this is 0, and cancelling depends on
    // it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    response.status = static_cast<int>(status);
    // OnBody's stop at the cap surfaces as a write error, so the flag separates that intended end
    // from a real failure.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stoppedAtCap)) {
        response.transferred = true;
    } else if (status > 0 &&
               (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_OPERATION_TIMEDOUT ||
                code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR)) {
        // The final answer's head came, its body did not finish.
        response.transferred = true;
        response.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : curl_easy_strerror(code);
    } else {
        response.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : curl_easy_strerror(code);
    }
    return response;
}

// The request is moved into the task, so the caller's copy need not live on. A future from
// std::async waits in its destructor, so dropping the result blocks until the transfer ends.
std::future<HttpResponse> HttpGetAsync(HttpRequest request) {
    return std::async(std::launch::async, [request = std::move(request)] { return HttpGet(request); });
}

} // namespace platform
