/*
 * Reads weapon records that carry props, and lists of such records, from JSON. Both record classes
 * pass through ReadEntityRecord, which reads the weapon fields first and then lets ReadProps fill
 * the prop map. BodyPartName supplies the spelling for parsing as well as for messages, so the two
 * cannot drift apart. A failure anywhere yields no record, and none at all for a list.
 */
#include "game/store/entity_settings.h"

#include <array>

#include <nlohmann/json.hpp>

namespace Modules::Store {
namespace {

// The parts a file may name. A new BodyPart value must be added here, in BodyPartName and in the
// message of ReadProps, or files that use it are refused.
constexpr std::array kBodyParts = {BodyPart::Head, BodyPart::Hip, BodyPart::RightHand, BodyPart::LeftHand};

bool ReadProps(const nlohmann::json& json, PropMap& out, std::string* error) {
    auto it = json.find("_props");
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_object()) {
        if (error) *error = "\"_props\" must be an object from body part to prop template";
        return false;
    }
    for (const auto& [name, path] : it->items()) {
        // Points into kBodyParts, which outlives the loop; still null afterwards means the name
        // matched no part.
        const BodyPart* part = nullptr;
        for (const BodyPart& candidate : kBodyParts)
            if (name == BodyPartName(candidate)) part = &candidate;
        if (!part) {
            if (error) *error = "\"_props\": \"" + name + "\" is not a body part (Head, Hip, RightHand, LeftHand)";
            return false;
        }
        if (!path.is_string() || path.get<std::string>().empty()) {
            if (error) *error = "\"_props\": \"" + name + "\" must be the path of a prop template";
            return false;
        }
        out[*part] = path.get<std::string>();
    }
    return true;
}

} // namespace

// Has to stay outside the unnamed namespace: the friend declarations in the header refer to a
// template of Modules::Store, and one declared in there would be a different function without
// access to _props.
template <class T>
std::optional<T> ReadEntityRecord(const nlohmann::json& json, std::string* error) {
    T record;
    if (!record.ReadWeaponFields(json, error) || !ReadProps(json, record._props, error)) return std::nullopt;
    return record;
}

std::optional<WeaponData> WeaponData::FromJson(const nlohmann::json& json, std::string* error) {
    return ReadEntityRecord<WeaponData>(json, error);
}

std::optional<EntitySettings> EntitySettings::FromJson(const nlohmann::json& json, std::string* error) {
    return ReadEntityRecord<EntitySettings>(json, error);
}

std::optional<AllEntitySettings> AllEntitySettings::FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object() || !json.contains("Settings") || !json["Settings"].is_array()) {
        if (error) *error = "\"Settings\" must be an array";
        return std::nullopt;
    }
    AllEntitySettings all;
    const nlohmann::json& entries = json["Settings"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string entryError;
        std::optional<EntitySettings> entry = EntitySettings::FromJson(entries[i], &entryError);
        if (!entry) {
            if (error) *error = "Settings[" + std::to_string(i) + "]: " + entryError;
            return std::nullopt;
        }
        // One bad entry discards the entries already collected, so a caller gets the full list or
        // nothing.
        all._settings.push_back(std::move(*entry));
    }
    return all;
}

const char* BodyPartName(BodyPart part) {
    switch (part) {
        case BodyPart::Head:
            return "Head";
        case BodyPart::Hip:
            return "Hip";
        case BodyPart::RightHand:
            return "RightHand";
        case BodyPart::LeftHand:
            return "LeftHand";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

} // namespace Modules::Store
