// PanelId: the ids of the game's panels, stored and passed around as their integer values.
//
// Panels, buttons and callers use the integer; the enumerator names are also sent as analytics text (a banner
// placement is the name of the panel it shows on), so PanelIdName keeps them exactly, "WinScrennBonus" included.
// Never renumber or rename an enumerator: configured panels and analytics depend on both.
#pragma once

#include <string>

namespace Ostrevan {

enum class PanelId : int {
    MainScreen = 0,
    GameScreen = 1,
    DefeatScreen = 2,
    WinScreen = 3,
    ChestsScreen = 4,
    StoreScreen = 5,
    RateUs = 6,
    DebugPanel = 7,
    EmptyPanel = 8,
    GameStart = 9,
    GameplayWin = 10,
    GameplayLose = 11,
    Gameplay = 12,
    GameOver = 13,
    GameplayBattleLose = 14,
    GiftProgress = 15,
    SurpriseBox = 16,
    DebugFPS = 17,
    ExceptionPanel = 18,
    TryGunPanel = 19,
    Rooms = 20,
    Location = 21,
    TryGunBuyPanel = 22,
    WinScreenUsual = 23,
    WinScreenBoss = 24,
    WinScrennBonus = 25,
};

// How many ids there are (0 to 25).
inline constexpr int kPanelIdCount = 26;

// The enumerator name of an id ("GameStart"); for a value outside the enumeration, its decimal digits.
std::string PanelIdName(int id);

} // namespace Ostrevan
