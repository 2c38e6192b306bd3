// The running application: its version, its folders, the target frame rate and the request to quit.
//
// The state is process-wide and main-thread only. app/ sets the folders at start-up; a test sets what it
// needs and calls ResetForTests (in its fixture) so nothing leaks into the next test. Quit only raises a flag:
// the frame loop in app/ sees it and ends the run in order, saving what must be saved. Stop is Quit for a fault.
// Whether this is a development build is fixed at compile time (the dev and asan presets); never turn it into a
// run-time switch.
#pragma once

#include <string>

#if !defined(ZENTRIK_DEVELOPMENT)
#error "ZENTRIK_DEVELOPMENT must be defined (0 or 1) by the build"
#endif

namespace engine {

class Application {
public:
    // True in development builds: debug console, debug panels and development logs are compiled in.
    static constexpr bool kDevelopmentBuild = ZENTRIK_DEVELOPMENT != 0;

    // The version of the build (the project version), or the one a test set.
    static std::string version();
    // Makes version() answer the given string; "" restores the build's version.
    static void SetVersionForTests(std::string version);

    // Folder of the player's files; default $XDG_DATA_HOME/zentrik (or ~/.local/share/zentrik).
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // Folder of the content files; default "assets" (relative to the working folder).
    static const std::string& assetsPath();
    static void SetAssetsPath(std::string path);

    // Frames per second the frame loop aims at; -1 (default, or any value <= 0) means the platform's own rate.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // With lockstep loads, a file read on a worker thread is complete at the end of the frame that asked for it
    // (the frame waits for the worker), so a headless run does the same thing in the same frame every time.
    // Off (the default), a load completes at the first end of frame after its worker is done.
    static bool lockstepLoads();
    static void SetLockstepLoads(bool lockstep);

    // Asks the frame loop to end the run after the current frame.
    static void Quit();
    static bool isQuitting();

    // Stops the run for a fault it cannot pass (start-up without its settings, nothing left to play): logs the
    // reason once as an error and quits; the world runs no further frame, so nothing goes on against what is
    // missing, and the frame loop ends the run with a failure status. A later Stop keeps the first reason.
    static void Stop(const std::string& reason);
    static bool isStopped();
    // The reason given to the first Stop; "" while running.
    static const std::string& stopReason();

    // Every value back to its default.
    static void ResetForTests();
};

} // namespace engine
