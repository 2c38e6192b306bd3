// The stored progress of one location as its file holds it: the record, its list and the list's entries, with
// everything the .NET binary format keeps of them (a null id or list, null entries, the list's capacity and
// change counter), so a file read and written again keeps its bytes.
//
// The game's `LocationSaveData` and `EntitySaveData` are these types. A list grows the way the .NET list does
// (capacity 0, then 4, then doubled when full; every append adds 1 to the change counter); a loaded list keeps
// the capacity and counter it was stored with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct EntityRecord {
    std::int32_t Level = 0;
    std::int32_t EntityId = 0;
    std::int32_t Cost = 0; // hammers still missing (tap mode) or the cost paid (one-tap mode)

    bool operator==(const EntityRecord&) const = default;
};

// The .NET generic list of entries: the first `items.size()` slots of an array `capacity` long.
struct EntityList {
    std::vector<std::optional<EntityRecord>> items; // the list's count; a null entry is kept as it was read
    std::int32_t capacity = 0;                      // length of the stored array, never below items.size()
    std::int32_t version = 0;                       // the list's change counter

    // Appends as the .NET list does: grows a full array to 4, then to twice its length; counts the change.
    void Add(const EntityRecord& entry);

    bool operator==(const EntityList&) const = default;
};

struct LocationRecord {
    std::optional<std::string> Id; // UTF-8; null when stored as null
    std::optional<EntityList> Data;
    std::int32_t cost = 0;

    bool operator==(const LocationRecord&) const = default;
};

} // namespace platform
