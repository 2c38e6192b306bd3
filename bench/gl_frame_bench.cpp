// What a frame costs in the desktop window: the game drawn by the OpenGL backend into a real window at 540x960 (run
// it under `xvfb-run -a`, where Mesa's software renderer draws), the test bot playing, a fixed frame time, every
// frame timed from the start of World::Step to the end of the buffer swap. The backend waits for the GPU at the end
// of each render, so its own time holds all the drawing. Prints
//   busy_station enemies=E frames=N median_ms=... p99_ms=... worst_ms=... draw_share=... draw_calls=...
//       the frames while the most enemies stood activated and alive at once (the busiest station played)
//   level_frames=N median_ms=... p99_ms=... worst_ms=... draw_share=...   every frame with an enemy activated
// draw_share is the drawing's part of those frames' summed time; draw_calls the median per frame.
// Options: --levels=N (level results to play, default 5). Exits 2 without a display, non-zero when any error was
// logged, as every benchmark program does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window.h"
#include "bench/logged_errors.h"
#include "bench/percentile.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/runtime/world.h"
#include "game/debug/test_bot.h"
#include "game/enemies/enemy_puppet.h"
#include "game/game_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Percentile;

struct Frame {
    int enemies = 0; // activated and alive
    double ms = 0.0;
    double drawMs = 0.0;
    int drawCalls = 0;
};

int ActiveEnemies() {
    int count = 0;
    for (auto& ref : Zentrik::EnemyPuppet::EnemyPuppets())
        if (auto* enemy = ref.Get(); enemy && enemy->IsActivated() && enemy->HitPoints() > 0.0f) ++count;
    return count;
}

void Print(const char* label, const std::vector<Frame>& frames, bool withEnemies) {
    std::vector<double> ms, calls;
    double total = 0.0, drawing = 0.0;
    for (const Frame& f : frames) {
        ms.push_back(f.ms);
        calls.push_back(f.drawCalls);
        total += f.ms;
        drawing += f.drawMs;
    }
    std::printf("%s", label);
    if (withEnemies) std::printf(" enemies=%d", frames.empty() ? 0 : frames.front().enemies);
    std::printf(" frames=%zu median_ms=%.3f p99_ms=%.3f worst_ms=%.3f draw_share=%.2f draw_calls=%.0f\n", frames.size(),
                Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0), total > 0.0 ? drawing / total : 0.0,
                Percentile(calls, 0.5));
}

int Run(Zentrik::DesktopWindow& window, int levels, const std::string& data) {
    Zentrik::GameHostOptions options;
    options.dataDir = data;
    options.assetsDir = ZENTRIK_ASSETS_DIR;
    options.seed = 3;
    Zentrik::GameHost host(options);
    engine::GlBackendOptions backendOptions;
    backendOptions.assetsDir = ZENTRIK_ASSETS_DIR;
    std::string error;
    auto made = engine::GlRenderBackend::Create(backendOptions, &error);
    if (!made) {
        std::fprintf(stderr, "gl_frame_bench: no OpenGL backend: %s\n", error.c_str());
        return 1;
    }
    engine::GlRenderBackend* backend = made.get();
    backend->SetFinishEachFrame(true);
    backend->SetDrawableSize(window.drawableWidth(), window.drawableHeight());
    engine::RenderSystem::Of(host.world()).SetBackend(std::move(made));
    engine::InputSystem::Of(host.world()).AddSource(window.input());
    if (!host.Boot()) return 1;

    Zentrik::TestBotOptions botOptions = Zentrik::TestBotOptions::Levels(levels);
    botOptions.tap = [&window](engine::Vector2 point) { window.PushClick(point); };
    Zentrik::TestBot bot(host.world(), botOptions);
    std::vector<Frame> frames;
    for (long long frame = 0; frame < 60LL * 60 * 30 && !bot.Done() && !window.closeRequested(); ++frame) {
        window.PumpEvents();
        const auto start = Clock::now();
        host.Step(1.0f / 60.0f);
        window.Swap();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        frames.push_back({ActiveEnemies(), ms, backend->lastFrame().drawMilliseconds, backend->lastFrame().drawCalls});
        bot.Update();
    }
    if (!bot.Done())
        engine::Debug::LogError("gl_frame_bench: the bot reached only " + std::to_string(bot.Results()) + " of " +
                                std::to_string(levels) + " results");

    int busiest = 0;
    for (const Frame& f : frames) busiest = std::max(busiest, f.enemies);
    std::vector<Frame> station, level;
    for (const Frame& f : frames) {
        if (f.enemies > 0) level.push_back(f);
        if (busiest > 0 && f.enemies == busiest) station.push_back(f);
    }
    Print("busy_station", station, true);
    Print("level_frames", level, false);
    host.Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int levels = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--levels=", 9) == 0) levels = std::atoi(argv[i] + 9);
    std::string error;
    // The window outlives the game's world: the backend drawing into it goes with the world.
    auto window = Zentrik::DesktopWindow::Open("Zentrik frame bench", 540, 960, &error);
    if (!window) {
        std::fprintf(stderr, "gl_frame_bench: no display (%s); run it under xvfb-run -a\n", error.c_str());
        return 2;
    }
    bench::LoggedErrors errors;
    const std::string data = (std::filesystem::temp_directory_path() / "zentrik_gl_frame_bench").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const int status = Run(*window, levels, data);
    std::filesystem::remove_all(data);
    return errors.ExitCode(status);
}
