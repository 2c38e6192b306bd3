/*
 * Appends an entry to a list, settling the new capacity before the push; capacity and change
 * counter stop at the 32-bit maximum instead of overflowing.
 */
#include "platform/saves/location_record.h"

#include <limits>

namespace platform {

void EntityList::Add(const EntityRecord& entry) {
    if (items.size() >= static_cast<size_t>(capacity)) {
        constexpr std::int32_t kMaxLength = std::numeric_limits<std::int32_t>::max();
        capacity = capacity == 0 ? 4 : (capacity > kMaxLength / 2 ? kMaxLength : capacity * 2);
    }
    items.emplace_back(entry);
    if (version < std::numeric_limits<std::int32_t>::max()) ++version;
}

} // namespace platform
