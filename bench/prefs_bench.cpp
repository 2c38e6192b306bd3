// The cost of one player-value change: cache, write, flush (one SQLite transaction) and the change event.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/services/advertising.h"
#include "game/services/game_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace {

using Modules::Saves::Saves;

// The player values over the store, as start-up leaves them: the ad wrapper started (the service holder asks
// for it when it is made) and the tuning asset handed over.
struct RegistryOver {
    explicit RegistryOver(platform::PreferenceStore* store) {
        std::string error;
        settings = Ostrevan::GameSettings::LoadFromFile(ZENTRIK_ASSETS_DIR "/settings/game_settings.json", &error);
        if (!settings) engine::Debug::LogError("prefs_bench: " + error);
        world.CreateGameObject("Advertising")->AddComponent<Modules::Advertising::Advertising>();
        world.Step(1.0f / 60.0f);
        platform::SetPrefs(store);
        Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        if (settings) Ostrevan::GameSystem::Instance().SetGameSettings(&*settings);
    }
    ~RegistryOver() {
        Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        platform::SetPrefs(nullptr);
    }
    engine::World world;
    std::optional<Ostrevan::GameSettings> settings;
};

void ChangeLoop(benchmark::State& state) {
    int listened = 0;
    Saves::SoftCurrency().OnChanged.AddAnonymous([&](int) { ++listened; });
    int v = 0;
    for (auto _ : state) Saves::SoftCurrency().SetValue(++v);
    benchmark::DoNotOptimize(listened);
}

// On the real store: the figure that matters on a device.
void BM_RecordChangeWithFlush_Sqlite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "zentrik_prefs_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto store = platform::SqlitePreferenceStore::Open((dir / "prefs.sqlite").string());
    {
        RegistryOver registry(store.get());
        ChangeLoop(state);
    }
    store.reset();
    std::filesystem::remove_all(dir);
}

// On the memory store: the cost of the record logic itself.
void BM_RecordChange_Memory(benchmark::State& state) {
    platform::MemoryPreferenceStore store;
    RegistryOver registry(&store);
    ChangeLoop(state);
}

} // namespace

BENCHMARK(BM_RecordChangeWithFlush_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordChange_Memory)->Iterations(200000)->Unit(benchmark::kMicrosecond);
