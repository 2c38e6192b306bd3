// Typed reads of named members of a JSON object, for the loaders of configured records.
//
// Each read either fills the output and returns true, or returns false and sets the error (when given) to a
// message naming the member: `"_damage" is missing` or `"_damage" must be a number`. Integers must be whole
// JSON numbers within int32; floats accept any number within the float range; nothing is converted from
// strings. The optional reads leave the output untouched when the member is absent or null.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace MyUtilites {

bool ReadJsonInt(const nlohmann::json& object, const char* member, int& out, std::string* error);
bool ReadJsonFloat(const nlohmann::json& object, const char* member, float& out, std::string* error);
bool ReadJsonBool(const nlohmann::json& object, const char* member, bool& out, std::string* error);
bool ReadJsonString(const nlohmann::json& object, const char* member, std::string& out, std::string* error);

bool ReadOptionalJsonBool(const nlohmann::json& object, const char* member, bool& out, std::string* error);
bool ReadOptionalJsonString(const nlohmann::json& object, const char* member, std::string& out,
                            std::string* error);

} // namespace MyUtilites
