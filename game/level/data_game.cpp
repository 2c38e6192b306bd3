#include "game/level/data_game.h"

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/store/weapon_catalogue.h"

namespace Ostrevan {

engine::SingletonSlot<DataGame> DataGame::_instance;

DataGame* DataGame::Instance() { return _instance.Get(); }

void DataGame::Awake() {
    if (!_instance.Claim(this)) return;
    if (!_weaponsData.empty()) {
        std::string error;
        auto weapons = Modules::Store::LoadWeaponCatalogueFile(
            engine::Application::assetsPath() + "/" + _weaponsData.path, &error);
        if (weapons)
            _weapons = std::move(*weapons);
        else
            // The stored weapons, the rewrite of start-up and every weapon read depend on the catalogue.
            engine::Application::Stop("DataGame on '" + gameObject()->name() + "': _weaponsData: " + error);
    }
}

const Modules::Store::IWeaponSettings* DataGame::GetActualWeapon() const {
    const std::string& tryGun = Modules::Saves::Saves::SelectedTryGunItem().Value();
    return GetWeaponById(tryGun.empty() ? Modules::Saves::Saves::SelectedStoreItem().Value() : tryGun);
}

const Modules::Store::IWeaponSettings* DataGame::GetWeaponById(const std::string& id) const {
    for (const auto& weapon : _weapons)
        if (weapon.Id() == id) return &weapon;
    return nullptr;
}

const Modules::Store::IWeaponSettings* DataGame::GetWeaponByIdInt(int idInt) const {
    for (const auto& weapon : _weapons)
        if (weapon.IdInt() == idInt) return &weapon;
    return nullptr;
}

} // namespace Ostrevan
