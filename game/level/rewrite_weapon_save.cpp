/*
 * Walks the catalogue by number, rewrites each weapon's saved statistics, then checks the
 * selection. The result speaks of the catalogue alone: a skipped number or a missing "Default" is
 * logged and still returns true.
 */
#include "game/level/rewrite_weapon_save.h"

#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/level/data_game.h"
#include "game/store/store_weapon_prefs.h"

namespace Modules::Store {

bool ReWriteWeaponSave::ReWriteWeaponSaves() {
    const Ostrevan::DataGame* data = _dataGame.Get();
    if (!data) data = Ostrevan::DataGame::Instance();
    // An empty catalogue counts as a missing one, so the false comes before any write.
    if (!data || data->Count() == 0) {
        engine::Debug::LogError("ReWriteWeaponSave: no weapon catalogue (DataGame) to rewrite the weapons from");
        return false;
    }
    for (int n = 0; n < data->Count(); ++n) {
        const IWeaponSettings* weapon = data->GetWeaponByIdInt(n);
        if (!weapon) {
            // The catalogue loader guarantees the numbers 0 .. count-1; a hand-made catalogue may not.
            engine::Debug::LogError("ReWriteWeaponSave: the catalogue has no weapon number " + std::to_string(n));
            continue;
        }
        Saves::Saves::StoreWeapon(*weapon).ReWriteWeaponPrefs(*weapon);
    }
    // Runs after the loop, so a "Default" numbered within the count has its record rewritten
    // before it is selected.
    if (!data->GetActualWeapon()) {
        if (const IWeaponSettings* fallback = data->GetWeaponById("Default"))
            Saves::Saves::SelectedStoreItem().SetValue(fallback->Id());
        else
            engine::Debug::LogError("ReWriteWeaponSave: the catalogue has no weapon \"Default\" to select");
    }
    return true;
}

} // namespace Modules::Store
