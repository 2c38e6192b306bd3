// Preference keys used outside the Saves records.
//
// The direct keys are read and written on the store itself by the few features that own them, always without a
// flush of their own (the next record change flushes them). Store item keys are the item id followed by a suffix,
// with no separator, so an id must never be, or combine into, any other key (the catalogue loader checks this).
// Keys are case-sensitive: "LEVEL" here and the record key "Level" are two different values.
#pragma once

namespace Modules::Saves::PrefKeys {

// int: 1 once the application has started (Saves::IsFirstApplicationStart).
inline constexpr char FirstApplicationStart[] = "FirstApplicationStart";
// float: measured average frame rate.
inline constexpr char AverageFps[] = "AVERAGE_FPS";
// int: interface graphics shown (1) or hidden (0).
inline constexpr char ShowUi[] = "SHOW_UI";
// int: shooting control switch.
inline constexpr char IsShootingControl[] = "IS_SHHOTING_CONTROLL";
// int: level index of the level flow.
inline constexpr char Level[] = "LEVEL";
// float: position of the debug overlay widget.
inline constexpr char DebugWidgetPositionX[] = "DebugWidgetPositionX";
inline constexpr char DebugWidgetPositionY[] = "DebugWidgetPositionY";

// Every direct key, for collision checks.
inline constexpr const char* DirectKeys[] = {
    FirstApplicationStart, AverageFps, ShowUi, IsShootingControl, Level, DebugWidgetPositionX, DebugWidgetPositionY,
};

// Store item suffixes: the bare id (int marker), "Locked" (int 1/0) and "VideoAdsCount" (int).
inline constexpr char ItemLockedSuffix[] = "Locked";
inline constexpr char ItemVideoAdsCountSuffix[] = "VideoAdsCount";

} // namespace Modules::Saves::PrefKeys
