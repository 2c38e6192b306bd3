// StoreWeaponPrefs: the stored state of one weapon, under keys formed from its id with no separator.
//
// On top of the item keys of StoreItemPrefs it keeps the reservation marks "IsEquip" and "IsGift", the
// weapon number, the win-panel price, the "Price" key (whose presence marks that every weapon key exists),
// the damage after upgrades and decay, and a copy of the shot statistics. First sight writes them all from the
// configured record when the Price key is missing, then flushes once. Nothing is cached: every accessor reads
// or writes the store, and the setters do not flush (the next record change does). A record is a cheap view,
// made per request through Saves::StoreWeapon (which Saves declares and this store module defines) and never
// kept. Only a weapon record may back it.
#pragma once

#include <string>

#include "game/core/prefs_records.h"
#include "game/store/weapon_settings.h"

namespace Modules::Store {

// The weapon key suffixes, in first-sight write order.
namespace WeaponKeys {
inline constexpr char IsEquip[] = "IsEquip";
inline constexpr char IsGift[] = "IsGift";
inline constexpr char IdInt[] = "IdInt";
inline constexpr char PriceWin[] = "PriceWin";
inline constexpr char Price[] = "Price";
inline constexpr char Damage[] = "Damage";
inline constexpr char FirstDelayShot[] = "FirstDelayShot";
inline constexpr char FireRate[] = "FireRate";
inline constexpr char FireRateBetweenRound[] = "FireRateBetweenRound";
inline constexpr char CountBulletInRound[] = "CountBulletInRound";
inline constexpr char TimeReload[] = "TimeReload";
inline constexpr char AmmoCapacity[] = "AmmoCapacity";

inline constexpr const char* All[] = {
    IsEquip, IsGift, IdInt, PriceWin, Price, Damage, FirstDelayShot, FireRate, FireRateBetweenRound,
    CountBulletInRound, TimeReload, AmmoCapacity,
};
} // namespace WeaponKeys

class StoreWeaponPrefs : public Modules::Saves::StoreItemPrefs {
public:
    // Runs the item's first sight, then the weapon's first sight.
    explicit StoreWeaponPrefs(const IWeaponSettings& settings);
    // As above; throws std::invalid_argument (before touching the store) when the item is not a weapon record.
    explicit StoreWeaponPrefs(const IItemSettings& settings);

    // Reservation marks, read as == 1.
    bool IsEquip() const;
    void SetIsEquip(bool value);
    bool IsGift() const;
    void SetIsGift(bool value);
    // Current damage of one hit (configured damage after upgrades and decay).
    float Damage() const;
    void SetDamage(float value);
    float FirstDelayShot() const;
    void SetFirstDelayShot(float value);
    float FireRate() const;
    void SetFireRate(float value);
    float FireRateBetweenRound() const;
    void SetFireRateBetweenRound(float value);
    int CountBulletInRound() const;
    void SetCountBulletInRound(int value);
    float TimeReload() const;
    void SetTimeReload(float value);
    int AmmoCapacity() const;
    void SetAmmoCapacity(int value);
    // The value under the "Price" key (the gift bar stores the gift's price in it).
    int PriceCount() const;
    void SetPriceCount(int value);

    // The weapon id, prefix of every key.
    const std::string& GetKey() const { return _key; }
    // The weapon number stored at first sight.
    int GetIdInt() const;
    // The win-panel price stored at first sight.
    int GetPriceWinCount() const;

    // The version rewrite: the damage and the shot statistics from the configured record, then one flush.
    // The marks, the number, the prices and the item keys keep their stored values.
    void ReWriteWeaponPrefs(const IWeaponSettings& settings);

    // The store key of a weapon suffix for this weapon.
    std::string KeyOf(const char* suffix) const { return _key + suffix; }

private:
    void WriteFirstSight(const IWeaponSettings& settings);
};

} // namespace Modules::Store
