// StoreWeaponSettings: a configured weapon record, filled from one JSON object of the store catalogue.
//
// Members carry the field names, underscore included ({"_id": "Default", "_damage": 10, ...}). Required:
// the item members of StoreItemSettings, then _idInt, _priceWin, _damage, _firstDelayShot, _fireRate,
// _fireRateBetweenRound, _countBulletInRound, _timeReload, _ammoCapacity, _typeAmmo (0 / 1 or "Default" /
// "Auto"), _templateBullet, _impulseBullet. Optional: the pictures (_sprite, _spriteOutline,
// _spriteCompleteOutline, _spriteFade, _spriteSky), _isEquip, _isGift, _positionPanel ([x, y, z]) and
// _vibrationConfig. A missing or ill-typed member is an error naming it. Values never change after loading.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/store/store_item_settings.h"
#include "game/store/weapon_settings.h"

namespace Modules::Store {

class StoreWeaponSettings : public StoreItemSettings, public IWeaponSettings {
public:
    // Reads one weapon; on failure returns nothing and, when error is given, a message naming the member.
    static std::optional<StoreWeaponSettings> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    int IdInt() const override { return _idInt; }
    bool IsEquip() const override { return _isEquip; }
    bool IsGift() const override { return _isGift; }
    int PriceWin() const override { return _priceWin; }
    float Damage() const override { return _damage; }
    float FirstDelayShot() const override { return _firstDelayShot; }
    float FireRate() const override { return _fireRate; }
    float FireRateBetweenRound() const override { return _fireRateBetweenRound; }
    int CountBulletInRound() const override { return _countBulletInRound; }
    float TimeReload() const override { return _timeReload; }
    int AmmoCapacity() const override { return _ammoCapacity; }
    Store::TypeAmmo TypeAmmo() const override { return _typeAmmo; }
    const std::string& TemplateBullet() const override { return _templateBullet; }
    float ImpulseBullet() const override { return _impulseBullet; }
    const std::string& SpriteOutline() const override { return _spriteOutline; }
    const std::string& SpriteCompleteOutline() const override { return _spriteCompleteOutline; }
    const std::string& SpriteFade() const override { return _spriteFade; }
    const std::string& SpriteSky() const override { return _spriteSky; }
    Store::PanelPosition PositionPanel() const override { return _positionPanel; }
    const std::string& VibrationConfig() const override { return _vibrationConfig; }

protected:
    // Reads the item and the weapon members into this record; false with the error set when one does not read.
    bool ReadWeaponFields(const nlohmann::json& json, std::string* error);

private:
    int _idInt = 0;
    bool _isEquip = false;
    bool _isGift = false;
    int _priceWin = 0;
    float _damage = 0.0f;
    float _firstDelayShot = 0.0f;
    float _fireRate = 0.0f;
    float _fireRateBetweenRound = 0.0f;
    int _countBulletInRound = 0;
    float _timeReload = 0.0f;
    int _ammoCapacity = 0;
    Store::TypeAmmo _typeAmmo = Store::TypeAmmo::Default;
    std::string _templateBullet;
    float _impulseBullet = 0.0f;
    std::string _spriteOutline;
    std::string _spriteCompleteOutline;
    std::string _spriteFade;
    std::string _spriteSky;
    Store::PanelPosition _positionPanel{};
    std::string _vibrationConfig;
};

} // namespace Modules::Store
