/*
 * Reads one named member at a time, checking its JSON type and range before the output is written.
 * The required reads share Find for the lookup and Fail for the message, so a failed read leaves
 * the output as it was. The optional reads settle the absent and null cases themselves and pass
 * the rest to the required ones.
 */
#include "game/core/json_fields.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace MyUtilites {
namespace {

// Always returns false, so a reader can report and leave in one statement.
bool Fail(std::string* error, const char* member, const char* what) {
    if (error) *error = std::string("\"") + member + "\" " + what;
    return false;
}

// The member, or null when the object lacks it (a non-object has no members).
const nlohmann::json* Find(const nlohmann::json& object, const char* member) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(member);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

bool ReadJsonInt(const nlohmann::json& object, const char* member, int& out, std::string* error) {
    const nlohmann::json* value = Find(object, member);
    if (!value) return Fail(error, member, "is missing");
    if (!value->is_number_integer()) return Fail(error, member, "must be a whole number");
    constexpr std::int64_t lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned first. Read as int64, 18446744073709551615 would
    // turn into -1 and pass the range check below.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
            return Fail(error, member, "is out of the int32 range");
        out = static_cast<int>(value->get<std::uint64_t>());
        return true;
    }
    // Negative numbers from parsed text come here, and so do signed values set by code, which may
    // be positive; hence both limits are tested.
    const std::int64_t number = value->get<std::int64_t>();
    if (number < lowest || number > highest) return Fail(error, member, "is out of the int32 range");
    out = static_cast<int>(number);
    return true;
}

bool ReadJsonFloat(const nlohmann::json& object, const char* member, float& out, std::string* error) {
    const nlohmann::json* value = Find(object, member);
    if (!value) return Fail(error, member, "is missing");
    if (!value->is_number()) return Fail(error, member, "must be a number");
    const double number = value->get<double>();
    // The range is tested while the number is still a double, since converting one beyond the
    // float range is undefined. 1e39 is refused here, while 0.1 passes and is rounded to the
    // nearest float.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return Fail(error, member, "is out of the float range");
    out = static_cast<float>(number);
    return true;
}

bool ReadJsonBool(const nlohmann::json& object, const char* member, bool& out, std::string* error) {
    const nlohmann::json* value = Find(object, member);
    if (!value) return Fail(error, member, "is missing");
    // The numbers 0 and 1 and the string "true" are refused, not converted.
    if (!value->is_boolean()) return Fail(error, member, "must be true or false");
    out = value->get<bool>();
    return true;
}

bool ReadJsonString(const nlohmann::json& object, const char* member, std::string& out, std::string* error) {
    const nlohmann::json* value = Find(object, member);
    if (!value) return Fail(error, member, "is missing");
    if (!value->is_string()) return Fail(error, member, "must be a string");
    out = value->get<std::string>();
    return true;
}

bool ReadOptionalJsonBool(const nlohmann::json& object, const char* member, bool& out, std::string* error) {
    const nlohmann::json* value = Find(object, member);
    // Returning true here means nothing is wrong, not that a value was read; the caller's default
    // stays in out. A member of the wrong type still fails through ReadJsonBool.
    if (!value || value->is_null()) return true;
    return ReadJsonBool(object, member, out, error);
}

bool ReadOptionalJsonString(const nlohmann::json& object, const char* member, std::string& out,
                            std::string* error) {
    const nlohmann::json* value = Find(object, member);
    if (!value || value->is_null()) return true;
    return ReadJsonString(object, member, out, error);
}

} // namespace MyUtilites
