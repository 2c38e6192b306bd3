/*
 * Exercises HttpGet, HttpGetAsync and the connectivity probe over real sockets, against a small
 * server running inside the test process. A test sets the server's next answer, builds a request
 * aimed at the server's address, and checks the response fields or what the probe concludes from
 * them. The server works on its own thread and the probe checks in the background, so the probe
 * test waits for a count of finished checks before it reads a result. The last test needs no
 * network: it swaps the globally installed connectivity service and puts it back.
 */
#include "platform/net/http_get.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "local_http_server.h"
#include "platform/services/connectivity.h"

namespace {

using platform::HttpGet;
using platform::HttpRequest;
using platform::HttpResponse;
using zentrik_test::LocalHttpServer;

// The short default time limit keeps a hanging fetch from stalling the whole run, and the default
// cap is far above the small replies used here, so only tests that pass their own cap see a cut
// body.
HttpRequest Request(const std::string& url, double timeoutSeconds = 2.0, size_t cap = 65536) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = cap;
    return request;
}

TEST(HttpGetTest, OnlyHttpAndHttpsAddressesAreFetched) {
    LocalHttpServer server;
    // The list mixes other schemes, a bare path, an empty string and an http address without a
    // host. Each must fail with a message in error, not just with an empty body.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "/etc/passwd", "", "http://", "javascript:x",
                            "gopher://127.0.0.1:70/"}) {
        SCOPED_TRACE(url);
        const HttpResponse response = HttpGet(Request(url));
        EXPECT_FALSE(response.transferred);
        EXPECT_FALSE(response.error.empty());
    }
    // This has to stand before the redirect case below, which does connect and would raise the
    // count.
    EXPECT_EQ(server.Connections(), 0) << "nothing was sent anywhere";
    EXPECT_TRUE(platform::IsHttpUrl("HTTPS://example.com/"));

    // A redirect may not lead elsewhere either.
    server.SetReply(LocalHttpServer::Reply(302, "", "Location: file:///etc/passwd\r\n"));
    // The first hop is a valid address and is answered, yet the fetch as a whole must count as not
    // transferred because of where it leads.
    const HttpResponse redirected = HttpGet(Request(server.Url()));
    EXPECT_FALSE(redirected.transferred);
    EXPECT_FALSE(platform::ProbeAnswerConnected(redirected));
}

TEST(HttpGetTest, TheBodyIsCutAtTheCapAndTheTimeLimitEndsASilentServer) {
    LocalHttpServer server;
    server.SetReply(LocalHttpServer::Reply(200, std::string(5000, 'x')));
    // The server offers 5000 bytes and the cap is 10, so ten bytes remain. A cut body is reported
    // through truncated alone: it is still a transfer with its status and without an error.
    const HttpResponse capped = HttpGet(Request(server.Url(), 2.0, 10));
    EXPECT_TRUE(capped.transferred);
    EXPECT_EQ(capped.status, 200);
    EXPECT_EQ(capped.body, std::string(10, 'x'));
    EXPECT_TRUE(capped.truncated);
    EXPECT_TRUE(capped.error.empty()) << capped.error;

    server.SetSilent();
    // The silent server never sends a byte, so only the 0.2 second limit can end this fetch.
    const HttpResponse silent = HttpGet(Request(server.Url(), 0.2));
    EXPECT_FALSE(silent.transferred);
    EXPECT_FALSE(silent.error.empty());

    // The asynchronous form gives the same answer through its future.
    server.SetReply(LocalHttpServer::Reply(200, "hello"));
    // SetReply above also ended the silent mode, so this request is answered; get() blocks until
    // the result is there.
    EXPECT_EQ(platform::HttpGetAsync(Request(server.Url())).get().body, "hello");
}

// The probe's rules: an error is false; an answer is true, and a 2xx answer must also give the start of its body.
TEST(HttpGetTest, TheProbeJudgesEachAnswer) {
    struct Case {
        const char* name;
        std::string reply;
        bool connected;
    };
    // The two "short" replies promise 100 bytes and send 5. With status 200 the body is read, so
    // the break makes the probe say false; with 299 the same break does no harm.
    const Case cases[] = {
        {"200 with a body", LocalHttpServer::Reply(200, "<html>hello</html>"), true},
        {"200 longer than 80", LocalHttpServer::Reply(200, std::string(4096, 'a')), true},
        {"204 without a body", LocalHttpServer::Reply(204, ""), true},
        {"298, the last read", LocalHttpServer::Reply(298, "x"), true},
        {"299, not read", "HTTP/1.1 299 X\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort", true},
        {"2xx body cut short", "HTTP/1.1 200 X\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort", false},
        {"404", LocalHttpServer::Reply(404, "missing"), false},
        {"500", LocalHttpServer::Reply(500, "broken"), false},
        {"not HTTP at all", "garbage\r\n\r\n", false},
    };
    LocalHttpServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(c.reply);
        // The request uses the probe's own body cap, so the 4096 byte reply arrives cut and must
        // still count as connected.
        HttpRequest request = Request(server.Url(), 2.0, platform::kProbeBodyBytes);
        const HttpResponse response = HttpGet(request);
        EXPECT_EQ(platform::ProbeAnswerConnected(response), c.connected)
            << "status " << response.status << " error '" << response.error << "'";
        EXPECT_LE(response.body.size(), platform::kProbeBodyBytes);
    }
}

// Waits (a bounded number of real seconds) for a condition of another thread.
template <class F>
bool Eventually(F condition) {
    // 500 rounds of 10 ms give about five seconds. The check after the loop catches a condition
    // that came true during the last sleep.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(HttpGetTest, TheProbeAnswersFromItsLatestCheckAndRefreshesInTheBackground) {
    LocalHttpServer server;
    server.SetReply(LocalHttpServer::Reply(200, "up"));
    platform::HttpConnectivityProbe probe({server.Url(), 1.0, 3600.0});
    // The first check starts without a call to Refresh. Waiting for it to finish makes sure that
    // the next line reads its result and not the state before it.
    ASSERT_TRUE(Eventually([&] { return probe.ChecksDone() >= 1; }));
    EXPECT_TRUE(probe.IsConnected());

    server.SetReply(LocalHttpServer::Reply(503, "down"));
    probe.Refresh();
    // Until the count reaches 2 the probe may still answer true from the first check, so asking
    // earlier would make the test depend on timing.
    ASSERT_TRUE(Eventually([&] { return probe.ChecksDone() >= 2; }));
    EXPECT_FALSE(probe.IsConnected());

    // A silent server holds the check; asking meanwhile answers with the latest result, and ending the probe
    // cancels the check in flight.
    server.SetSilent();
    probe.Refresh();
    // The probe was declared after the server and so is destroyed first, while its unanswered
    // connection is still held open.
    EXPECT_FALSE(probe.IsConnected());
}

TEST(HttpGetTest, WithoutAnInstalledServiceNobodyIsOnline) {
    EXPECT_FALSE(platform::Connectivity().IsConnected());
    platform::FakeConnectivity fake;
    platform::SetConnectivity(&fake);
    EXPECT_TRUE(platform::Connectivity().IsConnected());
    // The count of one shows that the question above went to the installed fake and not to the
    // default service.
    EXPECT_EQ(fake.Asked(), 1);
    // The fake is a local object, so it must be uninstalled before it goes out of scope.
    platform::SetConnectivity(nullptr);
}

} // namespace
