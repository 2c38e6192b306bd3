/*
 * Applies the enemy collision setting to the physics layers and, for a bonus level, lends the
 * player a fixed weapon. OnEnable subscribes to the bus and makes the swap, and RestoreWeapon
 * undoes it, called by an event or by OnDisable. The two share _weaponSwapped and _idWeapon: while
 * the flag is true, _idWeapon holds a choice that still has to be given back.
 */
#include "game/level/level.h"

#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/runtime/log.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/data_game.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

// Every bonus level is played with this catalogue weapon.
constexpr int kBonusWeaponIdInt = 10;

} // namespace

void Level::Awake() { OnUpdateConstants(); }

void Level::Start() { EventManager::EmitEvent(EventNames::LEVEL_DID_LOAD, this); }

void Level::OnEnable() {
    // Listening starts before the swap, so this level is already a listener when UPDATE_CONSTANTS
    // is emitted at the end.
    EventManager::StartListening(EventNames::UPDATE_CONSTANTS, this, &Level::OnUpdateConstants);
    EventManager::StartListening(EventNames::DEFEATE, this, &Level::RestoreWeapon);
    EventManager::StartListening(EventNames::WIN, this, &Level::RestoreWeapon);
    // Without the flag test, a second enable before a restore would save the bonus weapon as if it
    // were the player's own choice.
    if (_typeLevel != Ostrevan::LevelType::Bonus || _weaponSwapped) return;

    const Ostrevan::DataGame* data = Ostrevan::DataGame::Instance();
    // A missing DataGame and an unknown weapon number both end as null and take the same error
    // path, before anything has been swapped.
    const Modules::Store::IWeaponSettings* weapon = data ? data->GetWeaponByIdInt(kBonusWeaponIdInt) : nullptr;
    if (!weapon) {
        engine::Debug::LogError("Bonus level '" + gameObject()->name() +
                                "': the weapon catalogue has no weapon number " + std::to_string(kBonusWeaponIdInt) +
                                "; the level is played with the selected weapon");
        return;
    }
    Modules::Saves::PrefsString& selected = Saves::SelectedStoreItem();
    // The old choice must be read before SetValueInMemory below replaces it in the record.
    _idWeapon = selected.Value();
    _weaponSwapped = true;
    // The swap lives in the record only: the store keeps the player's own choice under the key, so a crash during
    // the bonus level cannot leave the bonus weapon selected for good.
    selected.SetValueInMemory(weapon->Id());
    EventManager::EmitEvent(EventNames::UPDATE_CONSTANTS);
}

void Level::OnDisable() {
    // Covers a level that is disabled without a win or a defeat; after either of them the flag is
    // already clear and this call does nothing.
    RestoreWeapon();
    EventManager::StopListening(EventNames::UPDATE_CONSTANTS, this, &Level::OnUpdateConstants);
    EventManager::StopListening(EventNames::DEFEATE, this, &Level::RestoreWeapon);
    EventManager::StopListening(EventNames::WIN, this, &Level::RestoreWeapon);
}

void Level::OnUpdateConstants() {
    engine::PhysicsLayers::EnsureLoaded();
    const int enemy = engine::LayerMask::NameToLayer("ENEMY");
    if (enemy < 0) {
        engine::Debug::LogError("Level '" + gameObject()->name() + "': no physics layer is named \"ENEMY\"");
        return;
    }
    // The setting says whether enemies collide, while the call asks whether to ignore the
    // collision, hence the negation: true in EnemyCollision passes false here.
    engine::Physics::IgnoreLayerCollision(enemy, enemy, !Saves::EnemyCollision().Value());
}

void Level::RestoreWeapon() {
    if (!_weaponSwapped) return;
    // Clearing the flag makes the restore happen once per swap. A later call, such as OnDisable
    // after WIN, then cannot overwrite a weapon the player has picked since.
    _weaponSwapped = false;
    Saves::SelectedStoreItem().SetValue(_idWeapon);
}

} // namespace Zentrik
