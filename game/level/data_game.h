// DataGame: the level flow's weapon catalogue, the weapon page (page 0) of the store catalogue.
//
// It answers which weapon is in use (the trial weapon while "SelectedTruGUnItem" is set, else the selected
// one) and looks weapons up by id and by weapon number, on page 0 only: the other pages are the store's. The
// catalogue comes from the file named by _weaponsData (read when the component wakes, relative to the assets
// folder; a file that does not load stops the run) or is handed over with SetCatalogue or SetWeapons. One per scene:
// the first DataGame to wake becomes Instance, a later one destroys its own object. The loading scene must hold one,
// because the version rewrite of start-up reads it. Main thread only. Never keep a weapon pointer beyond the
// component's life: the records belong to it.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/singleton.h"
#include "game/store/store_page_settings.h"
#include "game/store/store_weapon_settings.h"

namespace Ostrevan {

class DataGame : public engine::Behaviour {
public:
    // The registered catalogue, or null.
    static DataGame* Instance();

    // The weapon in use: by the trial weapon's id when one is set, else by the selected id; null when absent.
    // Reads Saves.
    const Modules::Store::IWeaponSettings* GetActualWeapon() const;
    // By item id: the first weapon of page 0 with the id, or null.
    const Modules::Store::IWeaponSettings* GetWeaponById(const std::string& id) const;
    // By weapon number: the first weapon of page 0 with the number, or null.
    const Modules::Store::IWeaponSettings* GetWeaponByIdInt(int idInt) const;
    // Number of items on page 0.
    int Count() const { return static_cast<int>(_page.size()); }

    // The whole catalogue, every page.
    const Modules::Store::StorePageSettings& Catalogue() const { return _catalogue; }
    // Replaces the catalogue (a loaded one; tests). An item of page 0 that is not a weapon record counts in
    // Count but is found by no lookup.
    void SetCatalogue(Modules::Store::StorePageSettings catalogue);
    // Replaces the catalogue with one weapon page of these weapons, in this order (tests).
    void SetWeapons(std::vector<Modules::Store::StoreWeaponSettings> weapons);
    // The catalogue file read at wake, relative to the assets folder ("catalogue/weapons.json").
    void SetWeaponsData(engine::AssetRef file) { _weaponsData = std::move(file); }

    void Awake() override;

private:
    friend struct LevelReflection;

    static engine::SingletonSlot<DataGame> _instance;

    engine::AssetRef _weaponsData;
    Modules::Store::StorePageSettings _catalogue;
    // Page 0's items as weapon records, in page order; null for an item that is not one.
    std::vector<const Modules::Store::IWeaponSettings*> _page;
};

// Reads the catalogue file (relative to the assets folder) into out; a file that does not load stops the run,
// naming owner and field, and gives false. An empty reference reads nothing and gives false.
bool LoadCatalogueOrStop(const engine::AssetRef& file, const std::string& ownerAndField,
                         Modules::Store::StorePageSettings& out);

} // namespace Ostrevan
