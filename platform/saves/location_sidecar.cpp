/*
 * Turns a location record into its one-line JSON form and back. The formatter builds the text by
 * hand, which fixes key order and spacing, while the reader lets nlohmann::json parse the text and
 * then checks the resulting tree. The checking helpers report through Bad, which throws a
 * ShapeError that ParseSidecarLine catches and turns into an empty result with a reason. Keys are
 * checked before members are read, since indexing a const JSON object needs the key to exist.
 */
#include "platform/saves/location_sidecar.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

// Bytes from 0x80 up fall through to the last branch, so UTF-8 sequences pass unchanged; the
// unsigned cast keeps a signed char from making them look like control characters.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

struct ShapeError {
    std::string reason;
};

[[noreturn]] void Bad(const std::string& reason) { throw ShapeError{reason}; }

// Equal size plus the presence of each listed key leaves no room for an extra member, so an
// unknown key is refused rather than ignored.
void ExpectKeys(const nlohmann::json& object, std::initializer_list<const char*> keys, const char* what) {
    if (!object.is_object()) Bad(std::string(what) + " is not an object");
    if (object.size() != keys.size()) Bad(std::string(what) + " does not have exactly the members it should");
    for (const char* key : keys) {
        if (!object.contains(key)) Bad(std::string(what) + " has no \"" + key + "\"");
    }
}

// Refuses fractions, so 4.0 fails. Non-negative numbers are compared as unsigned, otherwise
// 18446744073709551615 would become -1 and pass the range check.
std::int32_t Int32(const nlohmann::json& value, const char* what) {
    if (!value.is_number_integer()) Bad(std::string("\"") + what + "\" is not an integer");
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            Bad(std::string("\"") + what + "\" is outside 32-bit integers");
    } else {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
            Bad(std::string("\"") + what + "\" is outside 32-bit integers");
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

} // namespace

std::string FormatSidecarLine(const LocationRecord& record) {
    std::string out = "{\"Id\":";
    if (record.Id) {
        AppendString(out, *record.Id);
    } else {
        out += "null";
    }
    out += ",\"cost\":" + std::to_string(record.cost) + ",\"Data\":";
    if (!record.Data) {
        out += "null";
    } else {
        const EntityList& list = *record.Data;
        out += "{\"count\":" + std::to_string(list.items.size()) + ",\"capacity\":" + std::to_string(list.capacity) +
               ",\"version\":" + std::to_string(list.version) + ",\"items\":[";
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (i > 0) out += ',';
            const auto& entry = list.items[i];
            // Null slots are written out so that later entries keep their positions and the count
            // matches the items.
            if (!entry) {
                out += "null";
                continue;
            }
            out += "{\"Level\":" + std::to_string(entry->Level) + ",\"EntityId\":" + std::to_string(entry->EntityId) +
                   ",\"Cost\":" + std::to_string(entry->Cost) + "}";
        }
        out += "]}";
    }
    out += "}\n";
    return out;
}

std::optional<LocationRecord> ParseSidecarLine(std::string_view text, std::string* error) {
    // With exceptions off, bad text gives a discarded value instead of a throw; the line's
    // trailing newline is plain whitespace to the parser.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    try {
        if (json.is_discarded()) Bad("not JSON");
        ExpectKeys(json, {"Id", "cost", "Data"}, "the record");
        LocationRecord record;
        const auto& id = json["Id"];
        if (id.is_string()) {
            record.Id = id.get<std::string>();
        } else if (!id.is_null()) {
            Bad("\"Id\" is neither a string nor null");
        }
        record.cost = Int32(json["cost"], "cost");
        const auto& data = json["Data"];
        if (!data.is_null()) {
            ExpectKeys(data, {"count", "capacity", "version", "items"}, "\"Data\"");
            EntityList list;
            const std::int32_t count = Int32(data["count"], "count");
            list.capacity = Int32(data["capacity"], "capacity");
            list.version = Int32(data["version"], "version");
            const auto& items = data["items"];
            if (!items.is_array()) Bad("\"items\" is not an array");
            // A negative count is refused before the cast to size_t, which would turn -1 into a
            // huge value.
            if (count < 0 || items.size() != static_cast<size_t>(count)) Bad("\"count\" is not the number of items");
            // The count is known to be 0 or more here, so this also refuses a negative capacity.
            if (list.capacity < count) Bad("\"capacity\" is below \"count\"");
            for (const auto& item : items) {
                if (item.is_null()) {
                    list.items.emplace_back(std::nullopt);
                    continue;
                }
                ExpectKeys(item, {"Level", "EntityId", "Cost"}, "an item");
                list.items.emplace_back(EntityRecord{Int32(item["Level"], "Level"), Int32(item["EntityId"], "EntityId"),
                                                     Int32(item["Cost"], "Cost")});
            }
            record.Data = std::move(list);
        }
        return record;
    } catch (const ShapeError& shape) {
        if (error) *error = shape.reason;
        return std::nullopt;
    }
}

} // namespace platform
