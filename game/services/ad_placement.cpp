/*
 * Turns an ad placement value into the exact text of its enumerator through one switch, with an
 * empty string as the fallback.
 */
#include "game/services/ad_placement.h"

namespace Ostrevan {

std::string AdPlacementName(AdPlacement placement) {
    // There is no default case, so a compiler that checks enum switches can warn when a new
    // enumerator has no line here.
    switch (placement) {
    case AdPlacement::TryGun: return "TryGun";
    case AdPlacement::Win_CoinsX3: return "Win_CoinsX3";
    case AdPlacement::ChestRoom_Keys: return "ChestRoom_Keys";
    case AdPlacement::GiftBox: return "GiftBox";
    case AdPlacement::Fail_Restore: return "Fail_Restore";
    case AdPlacement::Shop_Coins: return "Shop_Coins";
    case AdPlacement::Skill1_Upgrade: return "Skill1_Upgrade";
    case AdPlacement::Skill2_Upgrade: return "Skill2_Upgrade";
    case AdPlacement::Skill3_Upgrade: return "Skill3_Upgrade";
    case AdPlacement::Level_Complete: return "Level_Complete";
    case AdPlacement::Win_Hammers: return "Win_Hammers";
    case AdPlacement::Meta_Hammers: return "Meta_Hammers";
    case AdPlacement::TruGunBuy: return "TruGunBuy";
    case AdPlacement::StoreCoin: return "StoreCoin";
    case AdPlacement::SuitcaseScreen: return "SuitcaseScreen";
    case AdPlacement::Prize_case2: return "Prize_case2";
    case AdPlacement::Prize_case3: return "Prize_case3";
    case AdPlacement::ChestNoThanks: return "ChestNoThanks";
    case AdPlacement::WinNoThanks: return "WinNoThanks";
    case AdPlacement::BattleLoseNoThanks: return "BattleLoseNoThanks";
    case AdPlacement::SurpriseBoxNoThanks: return "SurpriseBoxNoThanks";
    case AdPlacement::GiftNoThanks: return "GiftNoThanks";
    case AdPlacement::GameLose: return "GameLose";
    case AdPlacement::GameWin: return "GameWin";
    case AdPlacement::LeaveGame: return "LeaveGame";
    case AdPlacement::Meta_close: return "Meta_close";
    case AdPlacement::Coins: return "Coins";
    case AdPlacement::Ads: return "Ads";
    case AdPlacement::level_up: return "level_up";
    case AdPlacement::Banner: return "Banner";
    // Unknown has a text of its own, distinct from the empty fallback;
    // Advertising::ShowRewardedVideo tests for the enumerator and passes no placement text to the
    // ad service in that case.
    case AdPlacement::Unknown: return "Unknown";
    }
    // Reached when an integer outside the list was cast to the enum, for example 17, which falls
    // in the gap between Prize_case3 (16) and ChestNoThanks (100).
    return "";
}

} // namespace Ostrevan
