/*
 * Derives a location's progress afresh from its stored entries on each call; nothing is kept
 * between calls. The current level comes from how many entries count as built, and completion
 * rests on it. The two walks, for missing buttons and for remaining work, step one level number
 * per entry and ask IsSpotBuilt about each spot.
 */
#include "game/meta/location_rules.h"

#include <algorithm>

namespace Zentrik::LocationRules {

int GetCurrentLevel(const Location& location, const std::vector<EntitySaveData>& entries, bool oneTap) {
    const int levels = static_cast<int>(location.Levels().size());
    if (oneTap) {
        // The first entry keeps level 0: with 3 levels, 1 entry gives 0, 2 give 1 and 5 are held
        // at 2.
        const int n = static_cast<int>(entries.size());
        return n == 0 ? 0 : std::min(n - 1, levels - 1);
    }
    const int built = static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const EntitySaveData& e) { return e.Cost < 1; }));
    if (built > levels) return levels - 1;
    return built > 0 ? built - 1 : 0;
}

const LocationLevel* GetNextLevel(const Location& location, int currentLevel) {
    const int position = location.PositionOfLevel(currentLevel);
    if (position + 1 >= static_cast<int>(location.Levels().size())) return nullptr;
    return &location.Levels()[static_cast<size_t>(position + 1)];
}

bool IsLocationComplete(const Location& location, const std::vector<EntitySaveData>& entries, bool oneTap) {
    return location.PositionOfLevel(GetCurrentLevel(location, entries, oneTap)) >=
           static_cast<int>(location.Levels().size()) - 1;
}

bool IsSpotBuilt(const std::vector<EntitySaveData>& entries, int level, int spotId, bool oneTap) {
    return std::any_of(entries.begin(), entries.end(), [&](const EntitySaveData& e) {
        return e.Level == level && e.EntityId == spotId && (oneTap || e.Cost == 0);
    });
}

int CountBuilt(const std::vector<EntitySaveData>& entries, bool oneTap) {
    if (oneTap) return static_cast<int>(entries.size());
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const EntitySaveData& e) { return e.Cost == 0; }));
}

std::vector<SpotRef> CheckObjectNotComplete(const Location& location, const std::vector<EntitySaveData>& entries,
                                            bool oneTap, const std::function<bool(int, int)>& hasButton) {
    std::vector<SpotRef> made;
    int i = 0;
    int found = 0;
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        // A skipped entry changes neither i nor found, so every later one is skipped too. With one
        // built spot in level 0 and none in level 1, i reaches 2 while found is 1, and a third
        // entry adds nothing.
        if (!oneTap && i > found) continue;
        const LocationLevel* level = location.LevelNumbered(i);
        if (level) {
            for (const EntityData& spot : level->GetEntityData()) {
                if (IsSpotBuilt(entries, i, spot.Id(), oneTap)) {
                    ++found;
                    continue;
                }
                const SpotRef ref{i, spot.Id()};
                // Searching made keeps a spot met twice in this walk from being returned twice.
                if (hasButton(spot.Id(), i) || std::find(made.begin(), made.end(), ref) != made.end()) continue;
                made.push_back(ref);
            }
        }
        ++i;
    }
    return made;
}

bool IsCanBuildLastLevel(const Location& location, const std::vector<EntitySaveData>& entries, bool oneTap) {
    int i = 0;
    // i advances in the loop header, so an unconfigured level number is passed over without
    // stalling the walk.
    for (size_t entry = 0; entry < entries.size(); ++entry, ++i) {
        const LocationLevel* level = location.LevelNumbered(i);
        if (!level) continue;
        for (const EntityData& spot : level->GetEntityData())
            if (!IsSpotBuilt(entries, i, spot.Id(), oneTap)) return true;
    }
    return false;
}

} // namespace Zentrik::LocationRules
