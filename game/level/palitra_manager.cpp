/*
 * Palettes pass through three holders: _all keeps the loaded set, _availablePalitras what is left
 * of the current cycle, and _palitra the one in force. Awake fills the first, a level that has
 * loaded moves a draw from the second into the third, and an enemy set up later reads the third.
 * Awake has to claim the singleton slot before OnEnable runs, because OnEnable subscribes nothing
 * without it. The list of colorings changes through events alone, and ApplayPalitra walks it once
 * per level.
 */
#include "game/level/palitra_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/assets/registry.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/level/coloring.h"
#include "game/level/level.h"

namespace Zentrik {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

engine::SingletonSlot<PalitraManager> PalitraManager::_instance;

void PalitraManager::Awake() {
    // A duplicate returns here with _claimed still false, so an OnEnable that runs on it anyway
    // adds no second set of listeners.
    if (!_instance.Claim(this, engine::Duplicate::DestroyNow)) return;
    _claimed = true;
    engine::DontDestroyOnLoad(gameObject());
    // Palettes handed over in code before the manager woke stand in for the configured ones.
    if (_all.empty()) LoadPalitras();
}

void PalitraManager::LoadPalitras() {
    const std::string owner = "PalitraManager on '" + gameObject()->name() + "': ";
    const engine::Registry* registry = engine::Registry::Current();
    if (!registry) {
        engine::Debug::LogError(owner + "no registry to read the palettes with");
        return;
    }
    if (_allPalitra.empty()) {
        engine::Debug::LogError(owner + "_allPalitra: no palettes; the levels keep their own colours");
        return;
    }
    // Palettes collect in locals and are handed over only at the end, so an early return leaves
    // _all and _bonus untouched. With three paths and an unusable second one, the error names
    // _allPalitra/1, the third is not read and the first is dropped.
    std::vector<std::shared_ptr<const Palitra>> all;
    std::string error;
    for (size_t i = 0; i < _allPalitra.size(); ++i) {
        auto palitra = LoadPalitra(*registry, _allPalitra[i].path, &error);
        if (!palitra) {
            engine::Debug::LogError(owner + "_allPalitra/" + std::to_string(i) + ": " + error + "; no palette is used");
            return;
        }
        all.push_back(std::move(palitra));
    }
    std::shared_ptr<const Palitra> bonus;
    if (!_palitraBonus.empty()) {
        bonus = LoadPalitra(*registry, _palitraBonus.path, &error);
        if (!bonus) {
            engine::Debug::LogError(owner + "_palitraBonus: " + error + "; no palette is used");
            return;
        }
    }
    SetPalitras(std::move(all), std::move(bonus));
}

void PalitraManager::SetPalitras(std::vector<std::shared_ptr<const Palitra>> all,
                                 std::shared_ptr<const Palitra> bonus) {
    _all = std::move(all);
    _bonus = std::move(bonus);
    // Clearing the rest of the cycle makes the next draw refill from the new set; otherwise
    // palettes of the old set would still come up. _palitra stays, so enemies keep getting the
    // previous skin until the next level applies a palette.
    _availablePalitras.clear();
}

void PalitraManager::OnEnable() {
    if (!_claimed) return;
    EventManager::StartListening(Names::LEVEL_DID_LOAD, this, &PalitraManager::OnLevelDidLoad);
    EventManager::StartListening(Names::DID_INIT_ENEMY, this, &PalitraManager::OnDidInitEnemy);
    EventManager::StartListening(Names::COLORING_OBJ_ONENABLE, this, &PalitraManager::OnAddColoring);
    EventManager::StartListening(Names::COLORING_OBJ_DISABLE, this, &PalitraManager::OnRemoteColoring);
}

void PalitraManager::OnDisable() {
    EventManager::StopListening(Names::LEVEL_DID_LOAD, this, &PalitraManager::OnLevelDidLoad);
    EventManager::StopListening(Names::DID_INIT_ENEMY, this, &PalitraManager::OnDidInitEnemy);
    EventManager::StopListening(Names::COLORING_OBJ_ONENABLE, this, &PalitraManager::OnAddColoring);
    EventManager::StopListening(Names::COLORING_OBJ_DISABLE, this, &PalitraManager::OnRemoteColoring);
}

void PalitraManager::OnLevelDidLoad(const MyUtilites::EventData& data) { ApplayPalitra(data.AsObject<Level>()); }

void PalitraManager::OnDidInitEnemy(const MyUtilites::EventData& data) {
    if (auto* enemy = data.AsObject<engine::Component>()) OnInitColoringEnemy(enemy->gameObject());
}

void PalitraManager::OnAddColoring(const MyUtilites::EventData& data) {
    if (auto* coloring = data.AsObject<Coloring>()) _colorings.emplace_back(coloring);
}

void PalitraManager::OnRemoteColoring(const MyUtilites::EventData& data) {
    auto* coloring = data.AsObject<Coloring>();
    // Entries of destroyed colorings go here too, so the list never grows over a long run.
    std::erase_if(_colorings, [](const engine::Ref<Coloring>& c) { return !c; });
    // The sweep above comes first so that it also runs for an event that carries no Coloring.
    if (!coloring) return;
    // Just the first match goes, which pairs one removal with one enable: after two adds and one
    // removal of the same coloring, one entry remains.
    auto it = std::find_if(_colorings.begin(), _colorings.end(),
                           [coloring](const engine::Ref<Coloring>& c) { return c.Get() == coloring; });
    if (it != _colorings.end()) _colorings.erase(it);
}

// Counts live entries instead of taking the size, since a destroyed coloring's entry stays until
// the next disable event sweeps it.
int PalitraManager::ColoringCount() const {
    return static_cast<int>(std::count_if(_colorings.begin(), _colorings.end(),
                                          [](const engine::Ref<Coloring>& c) { return static_cast<bool>(c); }));
}

void PalitraManager::ApplayPalitra(Level* level) {
    // The ordinary palettes gate everything: with none of them, a bonus palette is not applied
    // either.
    if (_all.empty()) return;
    // Refilling before the draw keeps the range below from being empty. With three palettes, three
    // ordinary levels leave 2, 1 and 0; the fourth refills to 3 and leaves 2. A new cycle may open
    // with the palette that closed the last one.
    if (_availablePalitras.empty()) _availablePalitras = _all;
    if (level && level->LevelType() == Ostrevan::LevelType::Bonus && _bonus) {
        _palitra = _bonus;
    } else {
        // Relies on Range leaving out its upper bound: with 3 palettes left the index must be 0, 1
        // or 2.
        const int index = engine::Random::Range(0, static_cast<int>(_availablePalitras.size()));
        _palitra = _availablePalitras[static_cast<size_t>(index)];
        _availablePalitras.erase(_availablePalitras.begin() + index);
    }
    // A null entry can arrive through SetPalitras; LoadPalitras never puts one in the ordinary
    // list.
    if (!_palitra) return;
    // SetColoring never enables or disables anything, but a copy keeps the walk safe whatever it does.
    const std::vector<engine::Ref<Coloring>> colorings = _colorings;
    for (const auto& entry : colorings) {
        Coloring* coloring = entry.Get();
        if (!coloring) continue;
        if (const MaterialList* list = _palitra->GetMaterials(coloring->TypeMaterialOf())) coloring->SetColoring(*list);
    }
    // The fog colour alone decides: a palette with black fog does not show its sky picture even if
    // it names one.
    if (_palitra->FogIsBlack()) return;
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    settings.fogColor = _palitra->FogColor();
    if (settings.skybox) settings.skybox->SetMainTexture(_palitra->SpriteSkyBox());
    // The manager outlives scenes while a camera may not, so the lookup runs again whenever the
    // kept reference has gone empty.
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    if (engine::Camera* camera = _mainCamera.Get()) camera->backgroundColor = _palitra->FogColor();
}

void PalitraManager::OnInitColoringEnemy(engine::GameObject* enemy) {
    if (!_palitra || !enemy) return;
    auto* coloring = enemy->GetComponentInChildren<ColoringMesh>(true);
    if (!coloring) return;
    // GetMesh gives null when the palette has no skin of this kind, and that null is handed on as
    // it is.
    coloring->SetColoringMesh(_palitra->GetMesh(coloring->TypeMaterialOf()));
}

} // namespace Zentrik
