/*
 * Opens web addresses by starting xdg-open as a child process. OpenUrl checks the address and
 * passes it to the installed service or, with none installed, to the desktop one, which remembers
 * its children and collects the ended ones without waiting.
 */
#include "platform/services/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/runtime/log.h"
#include "platform/net/http_get.h"

extern char** environ;

namespace platform {
namespace {

class DesktopBrowser final : public BrowserService {
public:
    void Open(const std::string& url) override {
        ReapEnded();
        std::string program = "xdg-open";
        // The argument array needs writable text, hence the copies. The address travels as one
        // argument with no shell between, so characters such as & keep no special meaning.
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t child = 0;
        const int failed = ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
        // posix_spawnp returns the error number itself, so errno is not consulted.
        if (failed != 0) {
            engine::Debug::LogWarning("Browser: cannot start xdg-open: " + std::string(std::strerror(failed)));
            return;
        }
        // xdg-open hands the address over and ends soon; it is reaped at the next open (or at once if done).
        _running.push_back(child);
        ReapEnded();
    }

private:
    void ReapEnded() {
        std::erase_if(_running, [](pid_t child) {
            int status = 0;
            // Zero means the child still runs and stays in the list. Its pid (ended) or -1
            // (nothing to wait for) removes it.
            return ::waitpid(child, &status, WNOHANG) != 0;
        });
    }

    std::vector<pid_t> _running;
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
