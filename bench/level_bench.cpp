// What a level costs the main thread: the game run headless with the test bot, file reads on a worker as on a
// device (not lockstep), every frame timed around World::Step. Prints
//   level_frames=N median_us=... p99_us=... worst_us=...       frames while a level is played (panel 12)
//   change_frames=N worst_us=... over_16ms=K                   frames from "WIN"/"LEVEL_RESTART" to the next
//                                                              level's OnLevelLoadAsync, and how many took > 16 ms
//   level=<file> read_check_ms=... instantiate_ms=... objects=...   one line per level file: reading, importing
//                                                              and checking it (the worker's part), then making
//                                                              its objects at once (the main thread's part)
// The per-level lines come first: they are measured once start-up has handed over the tuning asset (a level's
// Awake reads player values) and before the game's first level is made, so no level holds enemy templates yet.
// Options: --levels=N (level results to play, default 12), --data=DIR (a fresh data folder is made otherwise).
// Exits non-zero when any error was logged, as every benchmark program does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/logged_errors.h"
#include "bench/percentile.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/debug/test_bot.h"
#include "game/game_host.h"
#include "game/level/game_events.h"
#include "game/services/game_system.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Percentile;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::vector<std::string> LevelFiles() {
    std::vector<std::string> files;
    for (const char* list : {"levels/first.json", "levels/ordinary.json", "levels/boss.json"}) {
        nlohmann::json doc;
        std::string error;
        if (!engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, list, doc, error)) {
            engine::Debug::LogError(error);
            continue;
        }
        for (const auto& entry : doc.value("levels", nlohmann::json::array()))
            if (entry.is_string()) files.push_back(entry.get<std::string>());
    }
    return files;
}

// Runs frames until start-up has handed the tuning asset over; false (with the error logged) when it never does.
bool RunStartUp(Zentrik::GameHost& host, float dt) {
    // The holder is asked only after the first frame, once start-up has had its turn to create it.
    for (int frame = 0; frame < 600; ++frame) {
        host.Step(dt);
        if (Ostrevan::GameSystem::Instance().GameSettings()) return true;
    }
    engine::Debug::LogError("level_bench: start-up did not set the game settings within 600 frames");
    return false;
}

// The whole measurement over the data folder; 1 when the game could not start.
int Run(int levels, const std::string& data) {
    Zentrik::GameHostOptions options;
    options.dataDir = data;
    options.assetsDir = ZENTRIK_ASSETS_DIR;
    options.seed = 3;
    options.lockstepLoads = false;
    Zentrik::GameHost host(options);
    const float dt = 1.0f / 60.0f;
    if (!host.Boot() || !RunStartUp(host, dt)) return 1;

    // Each level alone first, before anything holds its enemy templates: the cold cost of a level change.
    for (const std::string& file : LevelFiles()) {
        std::string error;
        const auto t0 = Clock::now();
        auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, file, *engine::Registry::Current(),
                                            engine::TreeKind::Template, error);
        const auto t1 = Clock::now();
        if (!def) {
            engine::Debug::LogError(error);
            continue;
        }
        engine::GameObject* root = engine::Instantiate(*def, host.world());
        const auto t2 = Clock::now();
        std::printf("level=%s read_check_ms=%.2f instantiate_ms=%.2f objects=%zu\n", file.c_str(),
                    Micros(t1 - t0) / 1000.0, Micros(t2 - t1) / 1000.0, def->objects.size());
        if (root) engine::DestroyImmediate(root);
    }

    Zentrik::TestBot bot(host.world(), Zentrik::TestBotOptions::Levels(levels));
    bool changing = false;
    bool hooked = false;
    std::vector<double> levelFrames, changeFrames;
    for (long long frame = 0; frame < 60LL * 60 * 30 && !bot.Done(); ++frame) {
        const auto start = Clock::now();
        host.Step(dt);
        const double us = Micros(Clock::now() - start);
        if (!hooked) {
            if (auto* hub = Ostrevan::GameEvents::Instance()) {
                hooked = true;
                MyUtilites::EventManager::StartListening("WIN", engine::ListenerKey::Tagged(&changing, 1),
                                                         [&](const MyUtilites::EventData&) { changing = true; });
                MyUtilites::EventManager::StartListening("LEVEL_RESTART", engine::ListenerKey::Tagged(&changing, 2),
                                                         [&](const MyUtilites::EventData&) { changing = true; });
                hub->OnLevelLoadAsync.AddKeyed(engine::ListenerKey::Tagged(&changing, 3), [&] { changing = false; });
            }
        }
        // The frame that ended a change is still part of it.
        static bool wasChanging = false;
        if (changing || wasChanging) changeFrames.push_back(us);
        wasChanging = changing;
        auto* ui = Modules::UI::UI::Instance();
        if (!changing && ui && ui->CurrentPanelId() == static_cast<int>(Ostrevan::PanelId::Gameplay))
            levelFrames.push_back(us);
        bot.Update();
    }
    if (!bot.Done())
        engine::Debug::LogError("level_bench: the bot reached only " + std::to_string(bot.Results()) + " of " +
                                std::to_string(levels) + " results");

    const long over = std::count_if(changeFrames.begin(), changeFrames.end(), [](double us) { return us > 16000.0; });
    std::printf("level_frames=%zu median_us=%.1f p99_us=%.1f worst_us=%.1f\n", levelFrames.size(),
                Percentile(levelFrames, 0.5), Percentile(levelFrames, 0.99), Percentile(levelFrames, 1.0));
    std::printf("change_frames=%zu worst_us=%.1f over_16ms=%ld\n", changeFrames.size(), Percentile(changeFrames, 1.0),
                over);

    host.Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::LoggedErrors errors;
    int levels = 12;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--levels=", 9) == 0)
            levels = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--data=", 7) == 0)
            data = argv[i] + 7;
    }
    const bool fresh = data.empty();
    if (fresh) {
        data = (std::filesystem::temp_directory_path() / "zentrik_level_bench").string();
        std::filesystem::remove_all(data);
    }
    std::filesystem::create_directories(data);
    const int status = Run(levels, data);
    if (fresh) std::filesystem::remove_all(data);
    return errors.ExitCode(status);
}
