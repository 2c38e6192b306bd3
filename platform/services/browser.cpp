#include "platform/services/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/runtime/log.h"
#include "platform/net/http_get.h"

extern char** environ;

namespace platform {
namespace {

class DesktopBrowser final : public BrowserService {
public:
    void Open(const std::string& url) override {
        std::string program = "xdg-open";
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t child = 0;
        const int failed = ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
        if (failed != 0) {
            engine::Debug::LogWarning("Browser: cannot start xdg-open: " + std::string(std::strerror(failed)));
            return;
        }
        // Reaped at once when it has already ended; otherwise left to the system (it detaches on its own).
        int status = 0;
        ::waitpid(child, &status, WNOHANG);
    }
};

DesktopBrowser g_desktop;
BrowserService* g_browser = nullptr;

} // namespace

BrowserService& Browser() { return g_browser ? *g_browser : g_desktop; }

void SetBrowser(BrowserService* service) { g_browser = service; }

bool OpenUrl(const std::string& url) {
    if (!IsHttpUrl(url)) {
        const size_t colon = url.find(':');
        const std::string scheme = colon == std::string::npos ? "no scheme" : "'" + url.substr(0, colon) + ":'";
        engine::Debug::LogWarning("Browser: only http and https addresses are opened, not one with " + scheme);
        return false;
    }
    Browser().Open(url);
    return true;
}

} // namespace platform
