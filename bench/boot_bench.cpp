// What the start of the game costs until the player can play: the game run headless from the first scene, file
// reads on a worker as on a device (not lockstep), frames paced at 60 a second, every frame timed around
// World::Step, until the loading screen's canvas has gone (no consent to ask). Each start uses a fresh data folder (a
// first start). Prints
//   boot frames=N total_ms=... worst_frame_us=... worst_frame=K game_s=...
// per start, then the median over the starts. Options: --starts=N (default 5).
// Exits non-zero when any error was logged or a start never ended its loading screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/logged_errors.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/game_host.h"
#include "game/level/progress_loading.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Boot {
    long long frames = 0;
    double totalMs = 0.0;
    double worstUs = 0.0;
    long long worstFrame = 0;
    double gameSeconds = 0.0;
};

// One first start over a fresh folder; false when the loading screen never went.
bool RunOnce(const std::string& data, Boot& out) {
    Zentrik::GameHostOptions options;
    options.dataDir = data;
    options.assetsDir = ZENTRIK_ASSETS_DIR;
    options.lockstepLoads = false;
    const auto begin = Clock::now();
    Zentrik::GameHost host(options);
    if (!host.Boot()) return false;
    const float dt = 1.0f / 60.0f;
    for (long long frame = 1; frame <= 60 * 60; ++frame) {
        const auto start = Clock::now();
        host.Step(dt);
        const double us = Micros(Clock::now() - start);
        // Frames come at the display's pace, as on a device, so the worker's reads take their real share.
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        if (us > out.worstUs) {
            out.worstUs = us;
            out.worstFrame = frame;
        }
        // The screen's canvas is the screen's own object: once it is off, no active screen is found.
        if (frame > 1 && !host.world().FindObjectOfType<Zentrik::ProgressLoading>()) {
            out.frames = frame;
            out.totalMs = Micros(Clock::now() - begin) / 1000.0;
            out.gameSeconds = host.world().time().time;
            return true;
        }
    }
    engine::Debug::LogError("boot_bench: the loading screen stayed for a minute");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    bench::LoggedErrors errors;
    int starts = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--starts=", 9) == 0) starts = std::max(1, std::atoi(argv[i] + 9));
    std::vector<double> totals, worsts;
    for (int n = 0; n < starts; ++n) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("zentrik-boot-bench-" + std::to_string(n));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Boot boot;
        const bool ok = RunOnce(data.string(), boot);
        std::filesystem::remove_all(data);
        engine::Application::ResetForTests();
        if (!ok) return errors.ExitCode(1);
        std::printf("boot frames=%lld total_ms=%.1f worst_frame_us=%.0f worst_frame=%lld game_s=%.2f\n", boot.frames,
                    boot.totalMs, boot.worstUs, boot.worstFrame, boot.gameSeconds);
        totals.push_back(boot.totalMs);
        worsts.push_back(boot.worstUs);
    }
    std::sort(totals.begin(), totals.end());
    std::sort(worsts.begin(), worsts.end());
    std::printf("median total_ms=%.1f worst_frame_us=%.0f over %d starts\n", totals[totals.size() / 2],
                worsts[worsts.size() / 2], starts);
    return errors.ExitCode(0);
}
