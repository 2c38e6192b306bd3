/*
 * Reads haptic assets from JSON, keeps one shared instance per file and plays them at a limited
 * rate. Load looks in the map behind Loaded and, on a first request, goes through ReadAssetJson
 * and FromJson, which checks each member with ReadType or ReadDelay. Callers share the instance
 * they get, so allowVibroTime, moved forward by Vibrate, spaces out the haptic across all of them.
 * ResetForTests destroys the instances, so no pointer from Load may be used after it.
 */
#include "game/services/vibration_config.h"

#include <map>
#include <memory>

#include "engine/assets/asset_file.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"

namespace Ostrevan {
namespace {

// Counts on SoftImpact having the highest value: with types 0..8 this is 9. A type added after it
// is refused by ReadType until this line names the new last one.
constexpr int kHapticTypes = static_cast<int>(platform::HapticType::SoftImpact) + 1;

// Loaded assets by path; null for a path that could not be read, so it is reported once.
std::map<std::string, std::unique_ptr<VibrationConfig>>& Loaded() {
    static std::map<std::string, std::unique_ptr<VibrationConfig>> loaded;
    return loaded;
}

bool ReadType(const nlohmann::json& json, const char* name, bool required, platform::HapticType& out,
              std::string* error) {
    const auto it = json.find(name);
    if (it == json.end()) {
        if (required) *error = std::string(name) + " is missing";
        return !required;
    }
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() >= kHapticTypes) {
        *error = std::string(name) + " must be a haptic type 0.." + std::to_string(kHapticTypes - 1);
        return false;
    }
    out = static_cast<platform::HapticType>(it->get<int>());
    return true;
}

bool ReadDelay(const nlohmann::json& json, const char* name, bool required, float& out, std::string* error) {
    const auto it = json.find(name);
    if (it == json.end()) {
        if (required) *error = std::string(name) + " is missing";
        return !required;
    }
    // The negated comparison also refuses NaN, for which every ordered comparison is false.
    if (!it->is_number() || !(it->get<double>() >= 0.0) || it->get<double>() > 3600.0) {
        *error = std::string(name) + " must be seconds from 0 to 3600";
        return false;
    }
    out = it->get<float>();
    return true;
}

} // namespace

std::optional<VibrationConfig> VibrationConfig::FromJson(const nlohmann::json& json, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (!json.is_object()) {
        *error = "a haptic asset must be an object";
        return std::nullopt;
    }
    VibrationConfig config;
    if (!ReadType(json, "vibroTypeAndroid", true, config.vibroTypeAndroid, error) ||
        !ReadDelay(json, "vibrationDelayAndroid", true, config.vibrationDelayAndroid, error))
        return std::nullopt;
    // The optional reads leave their target untouched when the member is absent, so these copies
    // must come first. A file with only an Android delay of 0.5 ends with 0.5 in both delays.
    config.vibroTypeIos = config.vibroTypeAndroid;
    config.vibrationDelayIos = config.vibrationDelayAndroid;
    if (!ReadType(json, "vibroTypeIos", false, config.vibroTypeIos, error) ||
        !ReadDelay(json, "vibrationDelayIos", false, config.vibrationDelayIos, error))
        return std::nullopt;
    return config;
}

VibrationConfig* VibrationConfig::Load(const std::string& path) {
    auto& loaded = Loaded();
    const std::string file = engine::AssetFileName(engine::Application::assetsPath(), path);
    // A stored null counts as found, so a file that failed before returns null here without
    // another read or log line.
    if (const auto it = loaded.find(file); it != loaded.end()) return it->second.get();
    // The entry is made before reading, so both failure returns below leave a null behind.
    std::unique_ptr<VibrationConfig>& slot = loaded[file];
    nlohmann::json json;
    std::string error;
    if (!engine::ReadAssetJson(engine::Application::assetsPath(), path, json, error)) {
        engine::Debug::LogError("Haptic asset: " + error);
        return nullptr;
    }
    std::optional<VibrationConfig> config = FromJson(json, &error);
    if (!config) {
        engine::Debug::LogError("Haptic asset " + path + ": " + error);
        return nullptr;
    }
    slot = std::make_unique<VibrationConfig>(*config);
    return slot.get();
}

void VibrationConfig::ResetForTests() { Loaded().clear(); }

void VibrationConfig::Vibrate() {
    if (Modules::Saves::Saves::VibrationSetting().Value() < 1) return;
    const double now = engine::Time::time();
    // With a delay of 0.5, a haptic played at 10.0 sets the limit to 10.5. A call at 10.4 is
    // dropped and does not extend the wait; one at 10.5 plays.
    if (now < allowVibroTime) return;
    allowVibroTime = now + vibrationDelayAndroid;
    platform::Haptics().Play(vibroTypeAndroid);
}

} // namespace Ostrevan
