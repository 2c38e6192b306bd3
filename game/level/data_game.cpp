/*
 * Loads the weapon catalogue at wake and answers weapon lookups from a flat list of its first
 * page. SetCatalogue is the one place that fills both the catalogue and the list; the file load
 * and SetWeapons go through it. The lookups scan that list, and GetActualWeapon first picks the id
 * from the saves.
 */
#include "game/level/data_game.h"

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"

namespace Ostrevan {

engine::SingletonSlot<DataGame> DataGame::_instance;

DataGame* DataGame::Instance() { return _instance.Get(); }

void DataGame::Awake() {
    // A component that fails the claim reads no file.
    if (!_instance.Claim(this)) return;
    // The stored weapons, the rewrite of start-up and every weapon read depend on the catalogue.
    Modules::Store::StorePageSettings catalogue;
    if (LoadCatalogueOrStop(_weaponsData, "DataGame on '" + gameObject()->name() + "': _weaponsData", catalogue))
        SetCatalogue(std::move(catalogue));
}

bool LoadCatalogueOrStop(const engine::AssetRef& file, const std::string& ownerAndField,
                         Modules::Store::StorePageSettings& out) {
    if (file.empty()) return false;
    std::string error;
    auto catalogue =
        Modules::Store::StorePageSettings::LoadFile(engine::Application::assetsPath() + "/" + file.path, &error);
    if (!catalogue) {
        engine::Application::Stop(ownerAndField + ": " + error);
        return false;
    }
    // Only a successful load reaches out; on failure it keeps its old value.
    out = std::move(*catalogue);
    return true;
}

void DataGame::SetCatalogue(Modules::Store::StorePageSettings catalogue) {
    // _page points into the items that _catalogue holds, so it is rebuilt after each replacement,
    // and weapon pointers handed out earlier must not be used after it.
    _catalogue = std::move(catalogue);
    _page.clear();
    if (_catalogue.StorePages().empty()) return;
    // A failed cast leaves a null in the list, so Count still matches the page and the lookups
    // have to test for null.
    for (const auto& item : _catalogue.StorePages()[0].Items())
        _page.push_back(dynamic_cast<const Modules::Store::IWeaponSettings*>(item.get()));
}

void DataGame::SetWeapons(std::vector<Modules::Store::StoreWeaponSettings> weapons) {
    std::vector<std::shared_ptr<const Modules::Store::IItemSettings>> items;
    for (auto& weapon : weapons)
        items.push_back(std::make_shared<const Modules::Store::StoreWeaponSettings>(std::move(weapon)));
    SetCatalogue(Modules::Store::StorePageSettings({Modules::Store::StorePage("Weapons", std::move(items))}));
}

const Modules::Store::IWeaponSettings* DataGame::GetActualWeapon() const {
    const std::string& tryGun = Modules::Saves::Saves::SelectedTryGunItem().Value();
    return GetWeaponById(tryGun.empty() ? Modules::Saves::Saves::SelectedStoreItem().Value() : tryGun);
}

const Modules::Store::IWeaponSettings* DataGame::GetWeaponById(const std::string& id) const {
    for (const auto* weapon : _page)
        if (weapon && weapon->Id() == id) return weapon;
    return nullptr;
}

const Modules::Store::IWeaponSettings* DataGame::GetWeaponByIdInt(int idInt) const {
    for (const auto* weapon : _page)
        if (weapon && weapon->IdInt() == idInt) return weapon;
    return nullptr;
}

} // namespace Ostrevan
