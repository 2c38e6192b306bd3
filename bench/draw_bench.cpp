// What drawing a busy station costs: the game in a 540x960 SDL2 window with an OpenGL 3.3 core context and the
// OpenGL backend (under Xvfb that is Mesa's software renderer), the test bot playing the first levels. Once the
// busiest station of those levels has every enemy activated, the next N frames are timed while the bot fights on.
// Prints
//   station level=<name> enemies=K at_frame=F
//   frame_ms median=... p99=... worst=...      a whole frame: World::Step (drawing included) and the swap
//   draw_ms  median=... p99=... worst=...      the backend's Render, waiting for the GPU at its end
//   swap_ms  median=... p99=... worst=...      the buffer swap (the picture handed to the window)
//   draw_share=...% draw_calls median=... max=...
// Options: --frames=N (timed frames, default 300), --levels=N (first levels to look through, default 3),
// --png=PREFIX (PREFIX_0.png at the first timed frame, then one every --png-every=K frames, default 60; each
// with the share of its pixels in the enemies' colour band),
// --saturation=S (the main camera draws through the full-screen effect with "_Saturation" S, to look at it),
// --after=N (look only once the bot has N level results, to see later levels; then the first station with
// --enemies=K activated enemies, default the busiest count of the levels looked through), --data=DIR (a fresh
// data folder is made otherwise).
// Exits non-zero when the window or context cannot be made, no busy station was reached, or an error was logged.
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/window.h"
#include "bench/logged_errors.h"
#include "bench/percentile.h"
#include "engine/assets/asset_file.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/debug/test_bot.h"
#include "game/enemies/enemy_puppet.h"
#include "game/game_host.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 540, kHeight = 960;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using bench::Percentile;

// The most enemies any station of the first levels holds.
int BusiestStation(int levels) {
    nlohmann::json list;
    std::string error;
    if (!engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, "levels/first.json", list, error)) {
        engine::Debug::LogError(error);
        return 0;
    }
    int most = 0, seen = 0;
    for (const auto& entry : list.value("levels", nlohmann::json::array())) {
        if (seen++ >= levels || !entry.is_string()) break;
        nlohmann::json level;
        if (!engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, entry.get<std::string>(), level, error)) {
            engine::Debug::LogError(error);
            continue;
        }
        for (const auto& station : level["path"].value("stations", nlohmann::json::array()))
            most = std::max(most, static_cast<int>(station.value("spawns", nlohmann::json::array()).size()));
    }
    return most;
}

int ActivatedEnemies() {
    int count = 0;
    for (const auto& ref : Zentrik::EnemyPuppet::EnemyPuppets())
        if (auto* enemy = ref.Get(); enemy && enemy->IsActivated()) ++count;
    return count;
}

bool WritePng(engine::GlRenderBackend& backend, const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!backend.ReadPixels(rgba, w, h) || !stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        engine::Debug::LogError("draw_bench: cannot write " + path);
        return false;
    }
    // The enemies' colour band (r > 140, g < 80, b < 80): only enemies should fall in it.
    size_t red = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] > 140 && rgba[i + 1] < 80 && rgba[i + 2] < 80) ++red;
    std::printf("png=%s enemy_band=%.2f%%\n", path.c_str(), 100.0 * static_cast<double>(red) / (w * h));
    return true;
}

struct Options {
    int frames = 300;
    int levels = 3;
    int pngEvery = 60;
    int after = 0;
    int enemies = 0;
    float saturation = -1.0f;
    std::string png;
    std::string data;
};

int Run(const Options& o, Zentrik::DesktopWindow& window) {
    Zentrik::GameHostOptions options;
    options.dataDir = o.data;
    options.assetsDir = ZENTRIK_ASSETS_DIR;
    options.seed = 3;
    Zentrik::GameHost host(options);

    std::string error;
    engine::GlBackendOptions gl;
    gl.assetsDir = ZENTRIK_ASSETS_DIR;
    auto made = engine::GlRenderBackend::Create(gl, &error);
    if (!made) {
        engine::Debug::LogError("draw_bench: " + error);
        return 1;
    }
    const int drawableW = window.drawableWidth(), drawableH = window.drawableHeight();
    made->SetDrawableSize(drawableW, drawableH);
    made->SetFinishEachFrame(true);
    engine::GlRenderBackend* backend = made.get();
    engine::RenderSystem::Of(host.world()).SetBackend(std::move(made));
    engine::InputSystem::Of(host.world()).SetScreenSize(drawableW, drawableH);
    if (!host.Boot()) return 1;

    const int target = o.enemies > 0 ? o.enemies : BusiestStation(o.levels);
    Zentrik::TestBot bot(host.world(), Zentrik::TestBotOptions::Levels(o.levels));
    const float dt = 1.0f / 60.0f;
    std::vector<double> frameMs, drawMs, swapMs, calls;
    long long startFrame = -1;
    for (long long frame = 0; frame < 60LL * 60 * 20 && !bot.Done(); ++frame) {
        window.PumpEvents();
        if (window.closeRequested()) return 1;
        const auto t0 = Clock::now();
        host.Step(dt);
        const auto t1 = Clock::now();
        const bool timing = startFrame >= 0;
        const int timedIndex = timing ? static_cast<int>(frame - startFrame) : -1;
        // The picture is read before the swap, outside the timed part of the frame.
        if (timing && !o.png.empty() && timedIndex % o.pngEvery == 0)
            WritePng(*backend, o.png + "_" + std::to_string(timedIndex / o.pngEvery) + ".png");
        const auto t2 = Clock::now();
        window.Swap();
        const auto t3 = Clock::now();
        if (timing && o.saturation >= 0.0f) {
            if (engine::Camera* camera = engine::Camera::main(); camera && !camera->effectMaterial) {
                camera->effectMaterial = std::make_shared<engine::Material>("Saturation");
                camera->effectMaterial->SetFloat("_Saturation", o.saturation);
            }
        }
        if (timing) {
            frameMs.push_back(Millis(t1 - t0) + Millis(t3 - t2));
            drawMs.push_back(backend->lastFrame().drawMilliseconds);
            swapMs.push_back(Millis(t3 - t2));
            calls.push_back(backend->lastFrame().drawCalls);
            if (static_cast<int>(frameMs.size()) >= o.frames) break;
        } else if (target > 0 && bot.Results() >= o.after && ActivatedEnemies() >= target) {
            startFrame = frame + 1;
            auto* manager = Zentrik::GameSceneManager::Instance();
            auto* level = manager ? manager->LoadLevel() : nullptr;
            std::printf("station level=%s enemies=%d at_frame=%lld\n",
                        level ? level->gameObject()->name().c_str() : "?", ActivatedEnemies(), frame);
        }
        bot.Update();
    }
    if (frameMs.empty()) {
        engine::Debug::LogError("draw_bench: no station with " + std::to_string(target) + " enemies was reached");
        return 1;
    }
    double frameTotal = 0.0, drawTotal = 0.0;
    for (double v : frameMs) frameTotal += v;
    for (double v : drawMs) drawTotal += v;
    std::printf("frames=%zu\n", frameMs.size());
    std::printf("frame_ms median=%.3f p99=%.3f worst=%.3f\n", Percentile(frameMs, 0.5), Percentile(frameMs, 0.99),
                Percentile(frameMs, 1.0));
    std::printf("draw_ms  median=%.3f p99=%.3f worst=%.3f\n", Percentile(drawMs, 0.5), Percentile(drawMs, 0.99),
                Percentile(drawMs, 1.0));
    std::printf("swap_ms  median=%.3f p99=%.3f worst=%.3f\n", Percentile(swapMs, 0.5), Percentile(swapMs, 0.99),
                Percentile(swapMs, 1.0));
    std::printf("draw_share=%.1f%% draw_calls median=%.0f max=%.0f\n", 100.0 * drawTotal / std::max(frameTotal, 1e-9),
                Percentile(calls, 0.5), Percentile(calls, 1.0));
    host.Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::LoggedErrors errors;
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            size_t n = std::strlen(name);
            return a.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--frames="))
            o.frames = std::max(1, std::atoi(v));
        else if (const char* v = value("--levels="))
            o.levels = std::max(1, std::atoi(v));
        else if (const char* v = value("--png-every="))
            o.pngEvery = std::max(1, std::atoi(v));
        else if (const char* v = value("--png="))
            o.png = v;
        else if (const char* v = value("--data="))
            o.data = v;
        else if (const char* v = value("--after="))
            o.after = std::max(0, std::atoi(v));
        else if (const char* v = value("--saturation="))
            o.saturation = static_cast<float>(std::atof(v));
        else if (const char* v = value("--enemies="))
            o.enemies = std::max(1, std::atoi(v));
        else {
            std::fprintf(stderr, "draw_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    auto window = Zentrik::DesktopWindow::Open("draw_bench", kWidth, kHeight, &error);
    if (!window) {
        std::fprintf(stderr, "draw_bench: %s; run it under xvfb-run\n", error.c_str());
        return 1;
    }

    const bool fresh = o.data.empty();
    if (fresh) {
        o.data = (std::filesystem::temp_directory_path() / "zentrik_draw_bench").string();
        std::filesystem::remove_all(o.data);
    }
    std::filesystem::create_directories(o.data);
    int status = Run(o, *window);
    if (fresh) std::filesystem::remove_all(o.data);
    return errors.ExitCode(status);
}
