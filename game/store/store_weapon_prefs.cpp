/*
 * Copies a configured weapon record into the preference store and reads or changes the stored
 * values afterwards. Constructing a view writes the starting values once per weapon; later views
 * find the marker key and leave the stored state alone. The accessors go straight to the store
 * through keys built by KeyOf, so two views of one weapon see the same values. Saves::StoreWeapon
 * prepares the saves first, then builds a view from an item record.
 */
#include "game/store/store_weapon_prefs.h"

#include <stdexcept>

#include "engine/runtime/log.h"
#include "game/core/saves.h"

namespace Modules::Store {
namespace {

using Modules::Saves::PrefsStore;

// Narrows an item record to a weapon record. IItemSettings is a virtual base of IWeaponSettings,
// so static_cast cannot go down to it and the type has to be tested at run time. The result refers
// to the caller's own object.
const IWeaponSettings& AsWeapon(const IItemSettings& settings) {
    if (auto* weapon = dynamic_cast<const IWeaponSettings*>(&settings)) return *weapon;
    const std::string message = "Store item \"" + settings.Id() + "\" is not a weapon record";
    engine::Debug::LogError(message);
    throw std::invalid_argument(message);
}

} // namespace

// The base constructor finishes before this body runs, so the _key that KeyOf reads is already
// constructed when the weapon keys are written.
StoreWeaponPrefs::StoreWeaponPrefs(const IWeaponSettings& settings) : StoreItemPrefs(settings) {
    WriteFirstSight(settings);
}

// Delegating keeps the check ahead of the item's first sight, so a wrong record writes nothing.
StoreWeaponPrefs::StoreWeaponPrefs(const IItemSettings& settings) : StoreWeaponPrefs(AsWeapon(settings)) {}

void StoreWeaponPrefs::WriteFirstSight(const IWeaponSettings& settings) {
    platform::PreferenceStore& store = PrefsStore();
    // The marker is the Price key, not the bare id: an item first seen as a plain store item still gets its
    // weapon keys here.
    if (store.HasKey(KeyOf(WeaponKeys::Price))) return;
    // Both marks start cleared, whatever the record's own IsEquip and IsGift flags say.
    store.SetInt(KeyOf(WeaponKeys::IsEquip), 0);
    store.SetInt(KeyOf(WeaponKeys::IsGift), 0);
    store.SetInt(KeyOf(WeaponKeys::IdInt), settings.IdInt());
    store.SetInt(KeyOf(WeaponKeys::PriceWin), settings.PriceWin());
    // Writes the marker itself: for the id "Default" the key is "DefaultPrice", and once it exists
    // later constructions return early above.
    store.SetInt(KeyOf(WeaponKeys::Price), settings.Price());
    store.SetFloat(KeyOf(WeaponKeys::Damage), settings.Damage());
    store.SetFloat(KeyOf(WeaponKeys::FirstDelayShot), settings.FirstDelayShot());
    store.SetFloat(KeyOf(WeaponKeys::FireRate), settings.FireRate());
    store.SetFloat(KeyOf(WeaponKeys::FireRateBetweenRound), settings.FireRateBetweenRound());
    store.SetInt(KeyOf(WeaponKeys::CountBulletInRound), settings.CountBulletInRound());
    store.SetFloat(KeyOf(WeaponKeys::TimeReload), settings.TimeReload());
    store.SetInt(KeyOf(WeaponKeys::AmmoCapacity), settings.AmmoCapacity());
    store.Save();
}

// The keys come from this view's _key and not from settings, so the record passed must belong to
// the same weapon; another weapon's record would put its numbers under this id. Stored damage
// changes are replaced by the configured damage.
void StoreWeaponPrefs::ReWriteWeaponPrefs(const IWeaponSettings& settings) {
    platform::PreferenceStore& store = PrefsStore();
    store.SetFloat(KeyOf(WeaponKeys::Damage), settings.Damage());
    store.SetFloat(KeyOf(WeaponKeys::FirstDelayShot), settings.FirstDelayShot());
    store.SetFloat(KeyOf(WeaponKeys::FireRate), settings.FireRate());
    store.SetFloat(KeyOf(WeaponKeys::FireRateBetweenRound), settings.FireRateBetweenRound());
    store.SetInt(KeyOf(WeaponKeys::CountBulletInRound), settings.CountBulletInRound());
    store.SetFloat(KeyOf(WeaponKeys::TimeReload), settings.TimeReload());
    store.SetInt(KeyOf(WeaponKeys::AmmoCapacity), settings.AmmoCapacity());
    store.Save();
}

// A missing key reads as 0, and a stored value other than 1 also counts as false.
bool StoreWeaponPrefs::IsEquip() const { return PrefsStore().GetInt(KeyOf(WeaponKeys::IsEquip), 0) == 1; }
void StoreWeaponPrefs::SetIsEquip(bool value) { PrefsStore().SetInt(KeyOf(WeaponKeys::IsEquip), value ? 1 : 0); }

bool StoreWeaponPrefs::IsGift() const { return PrefsStore().GetInt(KeyOf(WeaponKeys::IsGift), 0) == 1; }
void StoreWeaponPrefs::SetIsGift(bool value) { PrefsStore().SetInt(KeyOf(WeaponKeys::IsGift), value ? 1 : 0); }

float StoreWeaponPrefs::Damage() const { return PrefsStore().GetFloat(KeyOf(WeaponKeys::Damage), 0.0f); }
void StoreWeaponPrefs::SetDamage(float value) { PrefsStore().SetFloat(KeyOf(WeaponKeys::Damage), value); }

float StoreWeaponPrefs::FirstDelayShot() const {
    return PrefsStore().GetFloat(KeyOf(WeaponKeys::FirstDelayShot), 0.0f);
}
void StoreWeaponPrefs::SetFirstDelayShot(float value) {
    PrefsStore().SetFloat(KeyOf(WeaponKeys::FirstDelayShot), value);
}

float StoreWeaponPrefs::FireRate() const { return PrefsStore().GetFloat(KeyOf(WeaponKeys::FireRate), 0.0f); }
void StoreWeaponPrefs::SetFireRate(float value) { PrefsStore().SetFloat(KeyOf(WeaponKeys::FireRate), value); }

float StoreWeaponPrefs::FireRateBetweenRound() const {
    return PrefsStore().GetFloat(KeyOf(WeaponKeys::FireRateBetweenRound), 0.0f);
}
void StoreWeaponPrefs::SetFireRateBetweenRound(float value) {
    PrefsStore().SetFloat(KeyOf(WeaponKeys::FireRateBetweenRound), value);
}

int StoreWeaponPrefs::CountBulletInRound() const {
    return PrefsStore().GetInt(KeyOf(WeaponKeys::CountBulletInRound), 0);
}
void StoreWeaponPrefs::SetCountBulletInRound(int value) {
    PrefsStore().SetInt(KeyOf(WeaponKeys::CountBulletInRound), value);
}

float StoreWeaponPrefs::TimeReload() const { return PrefsStore().GetFloat(KeyOf(WeaponKeys::TimeReload), 0.0f); }
void StoreWeaponPrefs::SetTimeReload(float value) { PrefsStore().SetFloat(KeyOf(WeaponKeys::TimeReload), value); }

int StoreWeaponPrefs::AmmoCapacity() const { return PrefsStore().GetInt(KeyOf(WeaponKeys::AmmoCapacity), 0); }
void StoreWeaponPrefs::SetAmmoCapacity(int value) { PrefsStore().SetInt(KeyOf(WeaponKeys::AmmoCapacity), value); }

int StoreWeaponPrefs::PriceCount() const { return PrefsStore().GetInt(KeyOf(WeaponKeys::Price), 0); }
// Changes the value under the marker key, not its presence, so even a price of 0 does not make
// first sight run again.
void StoreWeaponPrefs::SetPriceCount(int value) { PrefsStore().SetInt(KeyOf(WeaponKeys::Price), value); }

// Has no setter, and ReWriteWeaponPrefs skips it too, so a number changed in the catalogue does
// not reach a weapon that is already stored.
int StoreWeaponPrefs::GetIdInt() const { return PrefsStore().GetInt(KeyOf(WeaponKeys::IdInt), 0); }

int StoreWeaponPrefs::GetPriceWinCount() const { return PrefsStore().GetInt(KeyOf(WeaponKeys::PriceWin), 0); }

} // namespace Modules::Store

namespace Modules::Saves {

// Saves declares it; the weapon view is the store's, so its creation lives here, after the records exist.
Modules::Store::StoreWeaponPrefs Saves::StoreWeapon(const Modules::Store::IItemSettings& settings) {
    // Has to come before the view, whose constructor may write to the preference store at once.
    Create();
    return Modules::Store::StoreWeaponPrefs(settings);
}

} // namespace Modules::Saves
