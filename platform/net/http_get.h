// HttpGet: one HTTP GET of an http or https address, with a time limit and a cap on the body kept.
//
// HttpGet blocks its thread until the answer, an error or the time limit; HttpGetAsync runs the same on a worker
// thread of its own and hands the answer back through a future, so a frame never waits on the network. Any other
// scheme (file, ftp, a bare path) is refused before anything is sent, and redirects may lead only to http or
// https. Bodies longer than the cap are cut at the cap (Truncated()); whether a cut body is usable is the
// caller's decision. Safe from any thread. Never call HttpGet on the main thread.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>

namespace platform {

struct HttpRequest {
    std::string url;
    double timeoutSeconds = 5.0;      // the whole transfer, connection included
    std::size_t maxBodyBytes = 65536; // bytes of body kept; the transfer stops there
    // Set from another thread to end the transfer early (the answer is then an error "cancelled").
    std::shared_ptr<std::atomic<bool>> cancel;
};

struct HttpResponse {
    bool transferred = false; // the final answer's head came (any status); a redirect that fails is no answer
    int status = 0;           // the HTTP status, 0 without an answer
    std::string body;         // at most maxBodyBytes
    bool truncated = false;   // the body was longer than maxBodyBytes
    std::string error;        // why there is no answer, or why the body is incomplete; "" when all went well
};

// Whether the address is http:// or https:// (the scheme in any case) with something after it.
bool IsHttpUrl(const std::string& url);

// The GET, on the calling thread.
HttpResponse HttpGet(const HttpRequest& request);
// The GET on a worker thread; the future holds its answer.
std::future<HttpResponse> HttpGetAsync(HttpRequest request);

} // namespace platform
