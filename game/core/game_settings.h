// GameSettings: the game's tuning asset (assets/settings/game_settings.json), fourteen configured values.
//
// Every value is configured data; none is fixed in code, so the loader requires every field and rejects a
// missing or ill-typed one with a message naming it. The JSON members carry the field names, underscore
// included ({"_giftTimeClose": 3, ...}). Four values are also the first-start defaults of player values
// (GiftTimeClose, BasedBuyDamage/Speed/Income), so the asset must be loaded and handed to GameSystem before
// anything touches Saves. Read-only after loading; start-up owns the loaded object for the whole run, and
// Current() is where the run's asset is kept once handed over.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Ostrevan {

class GameSettings {
public:
    // Reads every field from a JSON object; on failure returns nothing and, when error is given, a message
    // naming the field.
    static std::optional<GameSettings> FromJson(const nlohmann::json& json, std::string* error = nullptr);
    // Reads and parses a file; errors name the file.
    static std::optional<GameSettings> LoadFromFile(const std::string& path, std::string* error = nullptr);

    // The run's asset, as GameSystem::SetGameSettings handed it over; null before that. Saves reads its four
    // defaults here. Not owned: the asset must outlive every reader.
    static const GameSettings* Current();
    // Sets (or, with null, clears) the run's asset; GameSystem does it, nothing else should.
    static void SetCurrent(const GameSettings* settings);

    // Seconds before the gift panel may be closed; default of the GiftTimeClose player value.
    float GiftTimeClose() const { return _giftTimeClose; }
    // Normal levels won before the win panels offer weapons.
    int OpenCountWeapon() const { return _openCountWeapon; }
    // The chest room opens only once at least this many normal levels are won.
    int OpenCountChestRoom() const { return _openCountChestRoom; }
    // Normal wins since the last trial weapon that make a trial offer due.
    int TryGunVisible() const { return _tryGunVisible; }
    // The normal-win count at which the first trial offer is made.
    int TryGunVisibleStart() const { return _tryGunVisibleStart; }
    // No interstitial while the total of levels won (normal and other) is at most this value.
    int InterstitialLevelcomplete() const { return _interstitialLevelcomplete; }
    // Highest upgrade level.
    int MaxLevelUpgrade() const { return _maxLevelUpgrade; }
    // Base coin prices of the damage, fire-rate and income upgrades; first-start defaults of the gold prices.
    int BasedBuyDamage() const { return _basedBuyDamage; }
    int BasedBuySpeed() const { return _basedBuySpeed; }
    int BasedBuyIncome() const { return _basedBuyIncome; }
    // Growth of upgrade prices per level.
    float RatioUpgrade() const { return _ratioUpgrade; }
    // Floor of the per-level damage decay, as a factor of the base damage.
    float CoeffMinDamage() const { return _coeffMinDamage; }
    // Fire-rate factor per fire-rate upgrade level.
    float CoeffUpgradeFireSpeed() const { return _coeffUpgradeFireSpeed; }
    // Coin factor per income upgrade level.
    float CoeffUpgradeIncam() const { return _coeffUpgradeIncam; }

private:
    float _giftTimeClose = 0.0f;
    int _openCountWeapon = 0;
    int _openCountChestRoom = 0;
    int _tryGunVisible = 0;
    int _tryGunVisibleStart = 0;
    int _interstitialLevelcomplete = 0;
    int _maxLevelUpgrade = 0;
    int _basedBuyDamage = 0;
    int _basedBuySpeed = 0;
    int _basedBuyIncome = 0;
    float _ratioUpgrade = 0.0f;
    float _coeffMinDamage = 0.0f;
    float _coeffUpgradeFireSpeed = 0.0f;
    float _coeffUpgradeIncam = 0.0f;
};

} // namespace Ostrevan
