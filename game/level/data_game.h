// DataGame: the level flow's weapon catalogue, the weapon page (page 0) of the store catalogue.
//
// It answers which weapon is in use (the trial weapon while "SelectedTruGUnItem" is set, else the selected
// one) and looks weapons up by id and by weapon number. The weapons come from the catalogue file named by
// _weaponsData (read when the component wakes, relative to the assets folder) or are handed over with
// SetWeapons. One per scene: the first DataGame to wake becomes Instance, a later one destroys its own object.
// The loading scene must hold one, because the version rewrite of start-up reads it. Main thread only.
// Never keep a weapon pointer beyond the component's life: the records belong to it.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/singleton.h"
#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/store/store_weapon_settings.h"

namespace Ostrevan {

class DataGame : public engine::Behaviour {
public:
    // The registered catalogue, or null.
    static DataGame* Instance();

    // The weapon in use: by the trial weapon's id when one is set, else by the selected id; null when absent.
    // Reads Saves.
    const Modules::Store::IWeaponSettings* GetActualWeapon() const;
    // The first weapon with the id, or null.
    const Modules::Store::IWeaponSettings* GetWeaponById(const std::string& id) const;
    // The first weapon with the weapon number, or null.
    const Modules::Store::IWeaponSettings* GetWeaponByIdInt(int idInt) const;
    // Number of weapons on the page.
    int Count() const { return static_cast<int>(_weapons.size()); }

    // Replaces the weapons (a loaded catalogue; tests).
    void SetWeapons(std::vector<Modules::Store::StoreWeaponSettings> weapons) { _weapons = std::move(weapons); }
    // The catalogue file read at wake, relative to the assets folder ("catalogue/weapons.json").
    void SetWeaponsData(engine::AssetRef file) { _weaponsData = std::move(file); }

    void Awake() override;

private:
    friend struct LevelReflection;

    static engine::SingletonSlot<DataGame> _instance;

    engine::AssetRef _weaponsData;
    std::vector<Modules::Store::StoreWeaponSettings> _weapons;
};

} // namespace Ostrevan
