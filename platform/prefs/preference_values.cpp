/*
 * Turns values into text, reads them from the map by type, and limits how often failing saves are
 * logged. The getters share one pattern: a missing key and a value of another type both give the
 * fallback. The failure report is a two-state latch whose methods log only when they change its
 * state.
 */
#include "platform/prefs/preference_values.h"

#include <charconv>
#include <system_error>

#include "engine/runtime/log.h"

namespace platform {

std::string PreferenceValueText(const PreferenceValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<int>(&value)) return std::to_string(*number);
    char buffer[32];
    // String and int are ruled out above, so the value is a float here.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value));
    if (error != std::errc()) return "?";
    // to_chars writes no terminator, so end marks where the text stops.
    return std::string(buffer, end);
}

int PreferenceValues::GetInt(const std::string& key, int fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const auto* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float PreferenceValues::GetFloat(const std::string& key, float fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    // No conversion between types: an int 3 read here gives the fallback, not 3.0.
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string PreferenceValues::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

void SaveFailureReport::Failed(const std::string& error) {
    if (_failing) return;
    _failing = true;
    engine::Debug::LogError(error);
    engine::Debug::LogWarning("Preferences: progress is not being saved; play goes on with the values in memory");
}

void SaveFailureReport::Succeeded(const std::string& target) {
    // Ordinary saves, the first included, log nothing.
    if (!_failing) return;
    _failing = false;
    engine::Debug::Log("Preferences: saving to " + target + " again");
}

} // namespace platform
