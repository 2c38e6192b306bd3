// What giving a level its palette costs the frame it starts in: ApplayPalitra over the largest shipped level (the
// one with the most coloured renderers: pieces, decorations and stripes), with the game scene's palettes. The level
// is made once; every iteration draws the next palette of the cycle and recolours every renderer, the fog, the sky
// and the background, as "LEVEL_DID_LOAD" does. The goal is far under one 16 ms frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/station.h"
#include "engine/assets/asset_file.h"
#include "engine/runtime/log.h"
#include "game/level/coloring.h"
#include "game/level/data_game.h"
#include "game/level/level.h"
#include "game/level/palitra_manager.h"

namespace {

constexpr float kFrame = bench::Station::kFrame;

class PaletteStation : public bench::Station {
public:
    PaletteStation() : bench::Station("palitra_bench") {
        if (!ready()) return;
        // The levels' rigs arm themselves from the weapon catalogue.
        engine::GameObject* data = world->CreateGameObject("DataGame");
        data->SetActive(false);
        data->AddComponent<Ostrevan::DataGame>()->SetWeaponsData({"catalogue/weapons.json"});
        data->SetActive(true);
        // ... with the weapon start-up selects on a first run.
        if (const auto* weapon = Ostrevan::DataGame::Instance()->GetWeaponByIdInt(0))
            Modules::Saves::Saves::SelectedStoreItem().SetValue(weapon->Id());
        nlohmann::json scene;
        std::string error;
        if (!engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, "scenes/Game.json", scene, error)) {
            engine::Debug::LogError("palitra_bench: " + error);
            return;
        }
        for (const auto& object : scene.at("objects"))
            for (const auto& c : object.value("components", nlohmann::json::array()))
                if (c.at("type") == "PalitraManager")
                    Make(Parse({{"objects", {{{"name", "PalitraManager"}, {"components", {c}}}}}}, "Game.json"),
                         engine::Vector3(0.0f));
        palettes = Zentrik::PalitraManager::Instance();
        if (!palettes) {
            engine::Debug::LogError("palitra_bench: the game scene has no PalitraManager");
            return;
        }
        // The largest level: the most renderers a palette colours.
        size_t most = 0;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/levels")) {
            if (entry.path().extension() != ".json") continue;
            const std::string path = "levels/" + entry.path().filename().string();
            nlohmann::json file;
            if (!engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, path, file, error) || file.value("format", "") != "level")
                continue;
            engine::GameObject* root = Make(path, engine::Vector3(0.0f));
            if (!root) return;
            world->Step(kFrame);
            const size_t colored = root->GetComponentsInChildren<Zentrik::Coloring>(true).size();
            if (colored > most) {
                if (level) world->DestroyImmediate(level->gameObject());
                most = colored;
                level = root->GetComponent<Zentrik::Level>();
                levelFile = path;
            } else {
                world->DestroyImmediate(root);
            }
        }
        colorings = static_cast<int>(most);
        world->Step(kFrame);
    }

    Zentrik::PalitraManager* palettes = nullptr;
    Zentrik::Level* level = nullptr;
    std::string levelFile;
    int colorings = 0;
};

void BM_ApplayPalitraOfTheLargestLevel(benchmark::State& state) {
    PaletteStation station;
    if (!station.level) {
        state.SkipWithError("no level");
        return;
    }
    for (auto _ : state) station.palettes->ApplayPalitra(station.level);
    state.SetLabel(station.levelFile + " colorings=" + std::to_string(station.colorings) +
                   " registered=" + std::to_string(station.palettes->ColoringCount()));
}

} // namespace

BENCHMARK(BM_ApplayPalitraOfTheLargestLevel)->Unit(benchmark::kMicrosecond);
