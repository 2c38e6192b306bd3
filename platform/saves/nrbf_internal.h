// What the writer and the reader of location files share: record types, primitive types and the class names of
// the location record. Not for use outside platform/saves.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::nrbf::detail {

enum RecordType : std::uint8_t {
    kHeader = 0x00,
    kClassWithId = 0x01,
    kSystemClassWithMembersAndTypes = 0x04,
    kClassWithMembersAndTypes = 0x05,
    kBinaryObjectString = 0x06,
    kBinaryArray = 0x07,
    kMemberPrimitiveTyped = 0x08,
    kMemberReference = 0x09,
    kObjectNull = 0x0A,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
    kObjectNullMultiple256 = 0x0D,
    kObjectNullMultiple = 0x0E,
    kArraySingleObject = 0x10,
};

enum BinaryType : std::uint8_t {
    kTypePrimitive = 0,
    kTypeString = 1,
    kTypeObject = 2,
    kTypeSystemClass = 3,
    kTypeClass = 4,
    kTypeObjectArray = 5,
    kTypeStringArray = 6,
    kTypePrimitiveArray = 7,
};

inline constexpr std::uint8_t kPrimitiveInt32 = 8;

inline constexpr std::string_view kLocationClass = "Zentrik.LocationSaveData";
inline constexpr std::string_view kEntityClass = "Zentrik.EntitySaveData";
inline constexpr std::string_view kEntityArrayClass = "Zentrik.EntitySaveData[]";
// The list's class name is this, the entry class's library, then "]]".
inline constexpr std::string_view kListClassStart = "System.Collections.Generic.List`1[[Zentrik.EntitySaveData, ";

} // namespace platform::nrbf::detail
