// The sidecar line of a location record: the record as one line of JSON, as the save tool shows it and reads it.
//
//   {"Id":S|null,"cost":N,"Data":null|{"count":N,"capacity":N,"version":N,"items":[{"Level":N,"EntityId":N,
//    "Cost":N}|null,...]}}
//
// followed by "\n": no spaces, keys in that order, raw UTF-8, '"' and '\' escaped by '\', characters below
// U+0020 as \u00xx. `items` holds the first `count` slots.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/saves/location_record.h"

namespace platform {

// The record's line, "\n" included.
std::string FormatSidecarLine(const LocationRecord& record);

// The record of a line: any JSON of exactly that shape (keys in any order, any spacing); nothing, with the reason
// in `error`, for other text, values outside 32-bit ints, a count that is not the length of `items` or a capacity
// below it.
std::optional<LocationRecord> ParseSidecarLine(std::string_view text, std::string* error = nullptr);

} // namespace platform
