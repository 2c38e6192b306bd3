// The configured record of one weapon: an item record plus the shot statistics and pictures.
//
// The level flow reads the catalogue's weapons through this interface only; the stored copy of the statistics
// (Modules::Store::StoreWeaponPrefs) is what play changes. The first catalogue page holds exactly the weapon
// numbers 0 .. count-1. Pictures, the projectile template and the haptic are asset paths, resolved by whoever
// shows or fires the weapon; an empty path means none. IItemSettings is a virtual base, so a weapon record built
// on the plain item record (StoreItemSettings) is one item, not two.
#pragma once

#include <array>
#include <string>

#include "game/core/item_settings.h"

namespace Modules::Store {

enum class TypeAmmo { Default = 0, Auto = 1 };

// Anchored position of the weapon picture on the trial, keep and gift panels: x, y, z.
using PanelPosition = std::array<float, 3>;

class IWeaponSettings : public virtual IItemSettings {
public:
    // Weapon number: index of the weapon model under the player's controller and key of the lookup by number.
    virtual int IdInt() const = 0;
    // Configured flag that no logic reads; the stored "IsEquip" mark is the live one.
    virtual bool IsEquip() const = 0;
    // Configured flag that no logic reads; the stored "IsGift" mark is the live one.
    virtual bool IsGift() const = 0;
    // Coin price when offered on the win panel; copied once into the stored record.
    virtual int PriceWin() const = 0;
    // Base damage of one hit; the floor reference of the damage decay and of the damage upgrade.
    virtual float Damage() const = 0;
    // Seconds the near-fight weapon waits at the end of its shot routine.
    virtual float FirstDelayShot() const = 0;
    // Seconds between two shots of a burst.
    virtual float FireRate() const = 0;
    // Seconds between two bursts.
    virtual float FireRateBetweenRound() const = 0;
    // Shots per burst.
    virtual int CountBulletInRound() const = 0;
    // Reload time in seconds.
    virtual float TimeReload() const = 0;
    // Magazine size.
    virtual int AmmoCapacity() const = 0;
    // Kind of ammunition strip the ammo display draws.
    virtual Store::TypeAmmo TypeAmmo() const = 0;
    // Asset path of the projectile template created per shot.
    virtual const std::string& TemplateBullet() const = 0;
    // Push given to the projectile.
    virtual float ImpulseBullet() const = 0;
    // Asset paths of the outline (gift bar), completed outline and faded (win offers) and background pictures.
    virtual const std::string& SpriteOutline() const = 0;
    virtual const std::string& SpriteCompleteOutline() const = 0;
    virtual const std::string& SpriteFade() const = 0;
    virtual const std::string& SpriteSky() const = 0;
    // Where the weapon picture sits on the trial, keep and gift panels.
    virtual Store::PanelPosition PositionPanel() const = 0;
    // Asset path of the haptic played with a shot; empty for none.
    virtual const std::string& VibrationConfig() const = 0;
};

} // namespace Modules::Store
