/*
 * Turns a panel id into its name by indexing a table laid out in enumerator order.
 */
#include "game/core/panel_id.h"

#include <array>

namespace Ostrevan {
namespace {

// The position is the id: entry 9 is GameStart. A slot left without a name would be null, which
// cannot become a string.
constexpr std::array<const char*, kPanelIdCount> kNames = {
    "MainScreen",     "GameScreen",   "DefeatScreen",       "WinScreen",      "ChestsScreen",   "StoreScreen",
    "RateUs",         "DebugPanel",   "EmptyPanel",         "GameStart",      "GameplayWin",    "GameplayLose",
    "Gameplay",       "GameOver",     "GameplayBattleLose", "GiftProgress",   "SurpriseBox",    "DebugFPS",
    "ExceptionPanel", "TryGunPanel",  "Rooms",              "Location",       "TryGunBuyPanel", "WinScreenUsual",
    "WinScreenBoss",  "WinScrennBonus",
};

} // namespace

std::string PanelIdName(int id) {
    if (id >= 0 && id < kPanelIdCount) return kNames[static_cast<size_t>(id)];
    return std::to_string(id);
}

} // namespace Ostrevan
