// AdPlacement: every place in the game that asks for an advertisement.
//
// The value's name travels to the ad service and to analytics as the "placement" text, so AdPlacementName
// keeps the names exactly ("TruGunBuy", "Prize_case2"). Never renumber or rename an enumerator.
#pragma once

#include <string>

namespace Ostrevan {

enum class AdPlacement : int {
    TryGun = 0,
    Win_CoinsX3 = 1,
    ChestRoom_Keys = 2,
    GiftBox = 3,
    Fail_Restore = 4,
    Shop_Coins = 5,
    Skill1_Upgrade = 6,
    Skill2_Upgrade = 7,
    Skill3_Upgrade = 8,
    Level_Complete = 9,
    Win_Hammers = 10,
    Meta_Hammers = 11,
    TruGunBuy = 12,
    StoreCoin = 13,
    SuitcaseScreen = 14,
    Prize_case2 = 15,
    Prize_case3 = 16,
    ChestNoThanks = 100,
    WinNoThanks = 101,
    BattleLoseNoThanks = 102,
    SurpriseBoxNoThanks = 103,
    GiftNoThanks = 104,
    GameLose = 105,
    GameWin = 106,
    LeaveGame = 107,
    Meta_close = 108,
    Coins = 150,
    Ads = 151,
    level_up = 152,
    Banner = 200,
    Unknown = 201,
};

// The enumerator's name, exactly; "" for a value that is not listed.
std::string AdPlacementName(AdPlacement placement);

} // namespace Ostrevan
