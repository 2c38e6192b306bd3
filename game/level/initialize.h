// Initialize: the start-up component of the loading scene.
//
// Its start step runs once, in this order: start the second analytics service; take GameSystem (creating the
// analytics and advertising facades, which starts the ad service) and hand it the tuning asset _settings;
// clear the pending trial weapon (the first use of Saves, which needs the asset); "AppOpen" and the
// notification report; then "01_initialize" with first_start and a flush of the analytics buffer. On the first
// start it also stores _selectedPlayer as the selected weapon and the running version; on a later start with
// another stored version, the ReWriteWeaponSave on the same object rewrites every weapon from the catalogue and
// only then is the running version stored. Last, it checks once per frame (the first time at once) for the
// game scene's GameSceneManager and calls its RunOn once.
// Its start must come before every other use of Saves and GameSystem::GameSettings in the loading scene, and
// after the ad wrapper's start. The hand-over is a routine of this object: load the game scene additively.
// A settings file that cannot be read stops the start step before Saves is touched, with an error line.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"
#include "game/core/game_settings.h"

namespace Ostrevan {

class Initialize : public engine::Behaviour {
public:
    // The weapon id selected on a first start; it must name a weapon of the catalogue ("Default").
    void SetSelectedPlayer(std::string id) { _selectedPlayer = std::move(id); }
    // The tuning asset's file, relative to the assets folder ("settings/game_settings.json").
    void SetSettings(engine::AssetRef file) { _settings = std::move(file); }

    void Start() override;

private:
    friend struct LevelReflection;

    engine::Routine HandOver();

    std::string _selectedPlayer;
    engine::AssetRef _settings;
};

} // namespace Ostrevan
