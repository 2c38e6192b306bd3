// Location files in the .NET binary format (MS-NRBF): the writer and the reader of one `LocationRecord`.
//
// The writer gives the bytes the .NET formatter gives for the record: object ids from one counter in first-use
// order (root 1, library 2, then the id string, the list, its array and the entries), the list's capacity and
// change counter as held, adjacent null slots as one run (inside the count or past it), strings as UTF-8 with
// their byte length.
//
// The reader takes files of any .NET writer: any library name, object bodies and references in any order, a
// null id or list, null entries inside the count; it stops at the first end record and ignores what follows.
// It checks every length and count against the bytes left, caps the file's size, its records and the nesting of
// inline objects, and never allocates from a declared length. A damaged, cut-off or foreign file gives no
// record and one reason; nothing here logs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/saves/location_record.h"

namespace platform::nrbf {

// The library the game's record classes belong to in the files it writes.
inline constexpr std::string_view kGameLibrary = "ZentrikGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The largest file the reader looks at; a location's file is a few hundred bytes.
inline constexpr size_t kMaxFileBytes = 1 << 20;

// The record's bytes, one message, under the library `library` (a full name: "Name, Version=..., ...").
// Nothing when the record cannot be stored (a capacity below the count); `error` then says why.
std::optional<std::string> WriteLocationRecord(const LocationRecord& record, std::string_view library,
                                               std::string* error = nullptr);

struct ReadResult {
    std::optional<LocationRecord> record;
    bool foreign = false; // a readable message whose root is not a location record
    std::string error;    // why there is no record
};

// Reads the first message of `bytes`.
ReadResult ReadLocationRecord(std::string_view bytes);

} // namespace platform::nrbf
