// VibrationConfig: a configured haptic, one asset file per kind (assets/settings/vibration/*.json).
//
// File: {"vibroTypeAndroid": <platform::HapticType as 0..8>, "vibrationDelayAndroid": <seconds, at least 0>}, and
// optionally the other platform's "vibroTypeIos" / "vibrationDelayIos" (kept, not played). A missing or
// ill-typed member is an error naming the file and the member.
// Vibrate() plays the Android type unless the player's switch ("VibrationSettingEnabled") is below 1 or the
// scaled game time is still below allowVibroTime; playing moves allowVibroTime to now + the delay. Like any
// configured asset, one instance per file is shared by every user in a run: Load hands out the run's instance
// (read on first use; a file that cannot be read is reported once and yields null). Main thread only.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/haptics.h"

namespace Ostrevan {

class VibrationConfig {
public:
    // The asset from its JSON; nullopt with the reason (naming the member) in error.
    static std::optional<VibrationConfig> FromJson(const nlohmann::json& json, std::string* error);
    // The run's shared asset at path under the assets root; null when it cannot be read (logged once per path).
    static VibrationConfig* Load(const std::string& path);
    // Forgets every loaded asset (between runs and tests).
    static void ResetForTests();

    // Plays the haptic unless vibration is off or the asset's interval has not passed.
    void Vibrate();

    platform::HapticType vibroTypeIos = platform::HapticType::MediumImpact;
    platform::HapticType vibroTypeAndroid = platform::HapticType::MediumImpact;
    float vibrationDelayIos = 0.0f;
    float vibrationDelayAndroid = 0.0f;
    // Scaled game seconds before which this asset does not vibrate again.
    double allowVibroTime = 0.0;
};

} // namespace Ostrevan
