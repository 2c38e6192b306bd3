/*
 * Turns the settings file into a GameSettings object and keeps the pointer to the one in use.
 * LoadFromFile opens and parses the file, then leaves the field checks to FromJson, which yields a
 * complete object or nothing. Loading does not publish the result: SetCurrent has to be called
 * separately before Current returns it.
 */
#include "game/core/game_settings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/core/json_fields.h"

namespace Ostrevan {
namespace {

// Returns a reference to the pointer itself, so the getter and the setter share one variable. It
// starts as null and does not own the object.
const GameSettings*& RunSettings() {
    static const GameSettings* settings = nullptr;
    return settings;
}

} // namespace

const GameSettings* GameSettings::Current() { return RunSettings(); }

void GameSettings::SetCurrent(const GameSettings* settings) { RunSettings() = settings; }

std::optional<GameSettings> GameSettings::FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        if (error) *error = "game settings must be a JSON object";
        return std::nullopt;
    }
    GameSettings s;
    using MyUtilites::ReadJsonFloat;
    using MyUtilites::ReadJsonInt;
    // The chain stops at the first field that fails, so the error names that one even if later
    // fields are wrong too. Fields already filled are discarded with s.
    const bool ok = ReadJsonFloat(json, "_giftTimeClose", s._giftTimeClose, error) &&
                    ReadJsonInt(json, "_openCountWeapon", s._openCountWeapon, error) &&
                    ReadJsonInt(json, "_openCountChestRoom", s._openCountChestRoom, error) &&
                    ReadJsonInt(json, "_tryGunVisible", s._tryGunVisible, error) &&
                    ReadJsonInt(json, "_tryGunVisibleStart", s._tryGunVisibleStart, error) &&
                    ReadJsonInt(json, "_interstitialLevelcomplete", s._interstitialLevelcomplete, error) &&
                    ReadJsonInt(json, "_maxLevelUpgrade", s._maxLevelUpgrade, error) &&
                    ReadJsonInt(json, "_basedBuyDamage", s._basedBuyDamage, error) &&
                    ReadJsonInt(json, "_basedBuySpeed", s._basedBuySpeed, error) &&
                    ReadJsonInt(json, "_basedBuyIncome", s._basedBuyIncome, error) &&
                    ReadJsonFloat(json, "_ratioUpgrade", s._ratioUpgrade, error) &&
                    ReadJsonFloat(json, "_coeffMinDamage", s._coeffMinDamage, error) &&
                    ReadJsonFloat(json, "_coeffUpgradeFireSpeed", s._coeffUpgradeFireSpeed, error) &&
                    ReadJsonFloat(json, "_coeffUpgradeIncam", s._coeffUpgradeIncam, error);
    if (!ok) return std::nullopt;
    return s;
}

std::optional<GameSettings> GameSettings::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = path + ": cannot be opened";
        return std::nullopt;
    }
    // With exceptions turned off, bad syntax gives a discarded value instead of a throw. Valid
    // JSON of another kind, such as an array, passes here and is refused by FromJson.
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) {
        if (error) *error = path + ": not valid JSON";
        return std::nullopt;
    }
    // The message is collected locally so that the path can be put in front, as in: path:
    // "_ratioUpgrade" is missing.
    std::string fieldError;
    std::optional<GameSettings> settings = FromJson(json, &fieldError);
    if (!settings && error) *error = path + ": " + fieldError;
    return settings;
}

} // namespace Ostrevan
