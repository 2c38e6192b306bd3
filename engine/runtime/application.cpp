/*
 * Holds the process-wide settings and the quit state in one State object that the accessors reach
 * through Get. Most values are plainly stored and returned; the data path is worked out on first
 * read, and Stop adds a recorded reason to the flag that Quit raises. Nothing here ends the run
 * itself.
 */
#include "engine/runtime/application.h"

#include <cstdlib>
#include <optional>

#include "engine/runtime/log.h"

namespace engine {
namespace {

#if !defined(ZENTRIK_VERSION)
#error "ZENTRIK_VERSION must be defined by the build"
#endif

// ResetForTests assigns a fresh State, so these initialisers are the defaults and a new field
// needs its own.
struct State {
    std::string versionOverride;
    std::optional<std::string> persistentDataPath;
    std::string assetsPath = "assets";
    int targetFrameRate = -1;
    bool quitting = false;
    std::optional<std::string> stopReason;
    bool lockstepLoads = false;
};

State& Get() {
    static State state;
    return state;
}

std::string DefaultDataPath() {
    // Only an absolute path counts: /data gives /data/zentrik, while a relative value falls
    // through to HOME. The last resort depends on the working folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/zentrik";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zentrik";
    return "zentrik-data";
}

} // namespace

std::string Application::version() {
    const State& s = Get();
    return s.versionOverride.empty() ? std::string(ZENTRIK_VERSION) : s.versionOverride;
}

void Application::SetVersionForTests(std::string version) { Get().versionOverride = std::move(version); }

const std::string& Application::persistentDataPath() {
    State& s = Get();
    // Worked out once and kept, so later changes to the environment have no effect until
    // ResetForTests.
    if (!s.persistentDataPath) s.persistentDataPath = DefaultDataPath();
    return *s.persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) { Get().persistentDataPath = std::move(path); }

const std::string& Application::assetsPath() { return Get().assetsPath; }
void Application::SetAssetsPath(std::string path) { Get().assetsPath = std::move(path); }

int Application::targetFrameRate() { return Get().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { Get().targetFrameRate = framesPerSecond; }

bool Application::lockstepLoads() { return Get().lockstepLoads; }
void Application::SetLockstepLoads(bool lockstep) { Get().lockstepLoads = lockstep; }

void Application::Quit() { Get().quitting = true; }
bool Application::isQuitting() { return Get().quitting; }

void Application::Stop(const std::string& reason) {
    State& s = Get();
    s.quitting = true;
    // The quit flag is already raised here, so a repeated Stop still quits but neither logs nor
    // replaces the reason.
    if (s.stopReason) return;
    s.stopReason = reason.empty() ? std::string("the run was stopped") : reason;
    Debug::LogError(*s.stopReason + "; the game stops");
}

bool Application::isStopped() { return Get().stopReason.has_value(); }

const std::string& Application::stopReason() {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const State& s = Get();
    return s.stopReason ? *s.stopReason : none;
}

void Application::ResetForTests() { Get() = State{}; }

} // namespace engine
