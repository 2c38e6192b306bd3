// What the window tests share: a virtual X display of their own (Xvfb), and runs of the game binary with a chosen
// display and a time limit.
//
// Every test starts its own Xvfb on a free display (-displayfd) and ends it when the VirtualDisplay dies; the server
// is also told to die with the test process, so a crashed test leaves none behind. A missing Xvfb is a failure that
// says which package brings it (scripts/deps.sh installs it), never a skip.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

extern char** environ;

namespace zentrik_e2e {

// The full path of a program on PATH, or "".
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// An Xvfb server on a free display, for as long as the object lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) {
            _error = "Xvfb is not installed (the xvfb package; scripts/deps.sh installs it)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            _error = "cannot make a pipe for Xvfb";
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{xvfb, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        _pid = ::fork();
        if (_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
            ::close(fds[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, STDOUT_FILENO);
                ::dup2(quiet, STDERR_FILENO);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        if (_pid < 0) {
            ::close(fds[0]);
            _error = "cannot start Xvfb";
            return;
        }
        // Xvfb writes the display number and a newline once it accepts clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buffer[32];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            _error = "Xvfb did not start (" + xvfb + ")";
            Stop();
            return;
        }
        number.resize(number.find('\n'));
        _display = ":" + number;
    }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server runs; "" with error() set otherwise.
    const std::string& display() const { return _display; }
    const std::string& error() const { return _error; }

private:
    void Stop() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }

    pid_t _pid = -1;
    std::string _display;
    std::string _error;
};

// This process's environment with the display set to `display` (DISPLAY=display; "" for no display at all:
// neither DISPLAY nor WAYLAND_DISPLAY).
// With a display, a sanitizer build of the game does not check for leaks at exit: the OpenGL driver is unloaded
// before the check and leaves blocks the check can neither name nor tell from ours. Runs without a display, the
// headless runs and the in-process tests keep the check (the interface drawer's own tests draw under it too).
inline std::vector<std::string> EnvironmentWithDisplay(const std::string& display) {
    std::vector<std::string> env;
    std::string asanOptions;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            asanOptions = entry.substr(13);
            continue;
        }
        env.push_back(entry);
    }
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
        asanOptions += (asanOptions.empty() ? "" : ":") + std::string("detect_leaks=0");
    }
    if (!asanOptions.empty()) env.push_back("ASAN_OPTIONS=" + asanOptions);
    return env;
}

// Runs the game binary with the arguments on the display (as EnvironmentWithDisplay takes it), stdout and stderr
// going to outputPath, killed (and the test failed) if still running after timeoutSeconds. The exit code as
// RunGame gives it.
inline int RunGameOnDisplay(const std::string& display, const std::vector<std::string>& args,
                            const std::string& outputPath, int timeoutSeconds = 120) {
    const std::vector<std::string> env = EnvironmentWithDisplay(display);
    return WaitForGame(StartGame(args, outputPath, &env), timeoutSeconds);
}

} // namespace zentrik_e2e
