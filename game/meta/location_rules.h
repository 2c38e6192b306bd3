// The rules of a location's stored progress, as pure functions of the configured location, the record's entries
// (in stored order, none null) and the build mode: which level is current, what is left to build, which spots of
// reached levels still need a button. LocationComponent drives the screen with them; the badge and the debug
// tools may ask them too.
//
// Tap mode (oneTap false): an entry whose Cost is 0 is a built spot (for the current level, any Cost below 1);
// one-tap mode: every entry is a built spot. Entries that name no configured level or spot never count as built
// spots of the configuration, but still count where the rules count entries.
#pragma once

#include <functional>
#include <vector>

#include "game/core/location_save_data.h"
#include "game/meta/location.h"

namespace Zentrik {

namespace LocationRules {

// A spot of a level.
struct SpotRef {
    int level = 0; // the level's number
    int spotId = 0;
    bool operator==(const SpotRef&) const = default;
};

// The current level: each built spot moves it one step on, from 0 with the starting spot built, up to the last.
int GetCurrentLevel(const Location& location, const std::vector<EntitySaveData>& entries, bool oneTap);
// The level after the one numbered `currentLevel`, or null at the last (or an unknown number's first).
const LocationLevel* GetNextLevel(const Location& location, int currentLevel);
// Whether the current level is the last one.
bool IsLocationComplete(const Location& location, const std::vector<EntitySaveData>& entries, bool oneTap);
// Whether the spot (level number, id) has an entry that counts as built.
bool IsSpotBuilt(const std::vector<EntitySaveData>& entries, int level, int spotId, bool oneTap);
// Spots counted as built for the progress bar.
int CountBuilt(const std::vector<EntitySaveData>& entries, bool oneTap);
// The unfinished spots of reached levels that need a button, in walk order: one level per entry, levels from 0,
// and in tap mode the walk stops taking levels once a level is reached before the built spots allow it.
// hasButton(spotId, level) says a button exists already; a spot returned is counted as having one from then on.
std::vector<SpotRef> CheckObjectNotComplete(const Location& location, const std::vector<EntitySaveData>& entries,
                                            bool oneTap, const std::function<bool(int, int)>& hasButton);
// Whether a spot of a reached level (same walk, without the stop) has no built entry.
bool IsCanBuildLastLevel(const Location& location, const std::vector<EntitySaveData>& entries, bool oneTap);

} // namespace LocationRules

} // namespace Zentrik
