// ReWriteWeaponSave: the version rewrite of every weapon's stored statistics, a component on the start-up object.
//
// ReWriteWeaponSaves takes the weapons of the level catalogue (DataGame) by number, 0 up to its count, builds
// each weapon's stored record (its first sight when it is new) and rewrites the damage and the shot statistics
// from the catalogue; the marks, numbers and prices keep their stored values. When the weapon in use is no
// longer in the catalogue, the weapon "Default" becomes the selected one. Start-up calls it once, when the
// stored application version differs from the running one, before storing the new version. It needs the
// catalogue: the configured _dataGame, else DataGame::Instance(). Main thread only; reads and writes Saves.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace Ostrevan {
class DataGame;
}

namespace Modules::Store {

class ReWriteWeaponSave : public engine::Behaviour {
public:
    // Rewrites every weapon; false (with an error line, nothing written) when no catalogue can be found, so
    // the caller can keep the old version and try again at the next start.
    bool ReWriteWeaponSaves();

    // The catalogue to read; unset means DataGame::Instance().
    void SetDataGame(engine::Ref<Ostrevan::DataGame> dataGame) { _dataGame = std::move(dataGame); }

private:
    friend struct LevelReflection;

    engine::Ref<Ostrevan::DataGame> _dataGame;
};

} // namespace Modules::Store
