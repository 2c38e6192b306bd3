/*
 * Serialises one location record into an NRBF byte stream, built in memory and returned as a
 * string. The input is checked first; then come the header, the library, the root object, and, if
 * there is a list, the list, its backing array and its entries, closed by an end marker. Objects
 * point at each other by id, and an id is often written as a reference before its object follows,
 * so the order of the writes and the order in which ids are taken must stay in step.
 */
#include <cstdint>
#include <string>

#include "platform/saves/nrbf.h"
#include "platform/saves/nrbf_internal.h"

namespace platform::nrbf {
namespace {

using namespace detail;

class ByteWriter {
public:
    void Byte(std::uint8_t value) { _bytes.push_back(static_cast<char>(value)); }
    // Goes through the unsigned type so that the shifts work on plain bits, low byte first: 258
    // becomes 02 01 00 00 and -1 becomes four FF bytes.
    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(bits >> shift));
    }
    // A length-prefixed string: the byte count in 7-bit groups, low first, then the bytes.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // The loop body runs at least once, so an empty text still gets its length byte 0. The
        // high bit says that another group follows: length 300 is written as AC 02.
        do {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            Byte(length != 0 ? (group | 0x80) : group);
        } while (length != 0);
        _bytes.append(text);
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::string Take() { return std::move(_bytes); }

private:
    std::string _bytes;
};

// Ids 1 and 2 are fixed; every other object is numbered from 3 upwards.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

} // namespace

std::optional<std::string> WriteLocationRecord(const LocationRecord& record, std::string_view library,
                                               std::string* error) {
    // The negative test must come first, because a negative capacity cast to size_t would turn
    // into a huge number and pass the comparison. Each entry needs a slot in the array written
    // below, which has exactly capacity slots.
    if (record.Data &&
        (record.Data->capacity < 0 || record.Data->items.size() > static_cast<size_t>(record.Data->capacity))) {
        if (error) *error = "the list holds more entries than its capacity";
        return std::nullopt;
    }
    if (record.Id && record.Id->size() > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "the id is too long";
        return std::nullopt;
    }
    // Used twice, as the type of the Data member and as the class name of the list object; both
    // must be the same text.
    const std::string listClass = std::string(kListClassStart) + std::string(library) + "]]";
    ByteWriter out;
    out.Byte(kHeader);
    // Root object id, header id -1, then format version 1.0 as major and minor.
    out.Int32(kRootId);
    out.Int32(-1);
    out.Int32(1);
    out.Int32(0);

    out.Byte(kBinaryLibrary);
    out.Int32(kLibraryId);
    out.String(library);

    out.Byte(kClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(kLocationClass);
    out.Int32(3);
    out.String("Id");
    out.String("Data");
    out.String("cost");
    // One type byte per member comes first, then extra details just for the members that need
    // them: the string has none, the list gives its class name, the cost its primitive type.
    out.Byte(kTypeString);
    out.Byte(kTypeSystemClass);
    out.Byte(kTypePrimitive);
    out.String(listClass);
    out.Byte(kPrimitiveInt32);
    out.Int32(kLibraryId);

    // One id counter for every object, in the order the formatter first meets them.
    std::int32_t nextId = kLibraryId + 1;
    if (record.Id) {
        out.Byte(kBinaryObjectString);
        out.Int32(nextId++);
        out.String(*record.Id);
    } else {
        out.Byte(kObjectNull);
    }
    // Taken now because the reference precedes the list. With an id text present the numbers run:
    // text 3, list 4, array 5, entries from 6. Without it the list is 3. A missing list takes no
    // number.
    const std::int32_t listId = record.Data ? nextId++ : 0;
    if (record.Data) {
        out.Byte(kMemberReference);
        out.Int32(listId);
    } else {
        out.Byte(kObjectNull);
    }
    out.Int32(record.cost);

    // The root held just a reference, so the list follows as a record of its own after the root's
    // last member.
    if (record.Data) {
        const EntityList& list = *record.Data;
        const std::int32_t arrayId = nextId++;
        out.Byte(kSystemClassWithMembersAndTypes);
        out.Int32(listId);
        out.String(listClass);
        out.Int32(3);
        out.String("_items");
        out.String("_size");
        out.String("_version");
        out.Byte(kTypeClass);
        out.Byte(kTypePrimitive);
        out.Byte(kTypePrimitive);
        out.String(kEntityArrayClass);
        out.Int32(kLibraryId);
        out.Byte(kPrimitiveInt32);
        out.Byte(kPrimitiveInt32);
        out.Byte(kMemberReference);
        out.Int32(arrayId);
        // The size counts null entries too; the spare room shows up only in the array's length,
        // which is the capacity.
        out.Int32(static_cast<std::int32_t>(list.items.size()));
        out.Int32(list.version);

        out.Byte(kBinaryArray);
        out.Int32(arrayId);
        out.Byte(0); // single-dimensional
        // One dimension, then its length.
        out.Int32(1);
        out.Int32(list.capacity);
        out.Byte(kTypeClass);
        out.String(kEntityClass);
        out.Int32(kLibraryId);

        // Slots: a reference per entry, each run of adjacent nulls as one record.
        std::int64_t nulls = 0;
        // Zero pending nulls write nothing, so this may be called before every reference. Up to
        // 255 the count fits one byte; a longer run takes the form with a 32-bit count.
        auto flushNulls = [&] {
            if (nulls == 1) {
                out.Byte(kObjectNull);
            } else if (nulls >= 2 && nulls <= 255) {
                out.Byte(kObjectNullMultiple256);
                out.Byte(static_cast<std::uint8_t>(nulls));
            } else if (nulls > 255) {
                out.Byte(kObjectNullMultiple);
                out.Int32(static_cast<std::int32_t>(nulls));
            }
            nulls = 0;
        };
        const std::int32_t firstEntryId = nextId;
        // For capacity 8 and items [a, null, b] this writes a reference, a single null, a
        // reference, and then one record for the remaining 5 slots.
        for (std::int64_t slot = 0; slot < list.capacity; ++slot) {
            if (slot < static_cast<std::int64_t>(list.items.size()) && list.items[static_cast<size_t>(slot)]) {
                flushNulls();
                out.Byte(kMemberReference);
                out.Int32(nextId++);
            } else {
                // A long run of empty slots past the count is counted, not walked one by one.
                if (slot >= static_cast<std::int64_t>(list.items.size())) {
                    // Adds to nulls already pending, so null entries at the end of the items merge
                    // with the spare slots: items [a, null] with capacity 4 give one run of 3.
                    nulls += list.capacity - slot;
                    break;
                }
                ++nulls;
            }
        }
        flushNulls();

        // This second pass must skip exactly the entries that got no reference above, otherwise
        // the ids here would no longer match the references in the array.
        std::int32_t entryId = firstEntryId;
        for (const auto& entry : list.items) {
            if (!entry) continue;
            // The first entry carries the full class description. Later ones give their own id and
            // the first entry's id, from which a reader takes the member names and types.
            if (entryId == firstEntryId) {
                out.Byte(kClassWithMembersAndTypes);
                out.Int32(entryId);
                out.String(kEntityClass);
                out.Int32(3);
                out.String("Level");
                out.String("EntityId");
                out.String("Cost");
                for (int i = 0; i < 3; ++i) out.Byte(kTypePrimitive);
                for (int i = 0; i < 3; ++i) out.Byte(kPrimitiveInt32);
                out.Int32(kLibraryId);
            } else {
                out.Byte(kClassWithId);
                out.Int32(entryId);
                out.Int32(firstEntryId);
            }
            ++entryId;
            out.Int32(entry->Level);
            out.Int32(entry->EntityId);
            out.Int32(entry->Cost);
        }
    }
    out.Byte(kMessageEnd);
    return out.Take();
}

} // namespace platform::nrbf
