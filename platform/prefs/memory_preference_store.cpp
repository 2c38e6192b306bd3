/*
 * Serves reads straight from the in-memory values, while each write is logged first and then
 * applied to them. Save copies the whole image aside, so staged writes are simply the difference
 * between the values and that copy. The log and counters are separate state, which ResetRecord can
 * clear without touching either image.
 */
#include "platform/prefs/memory_preference_store.h"

namespace platform {

int MemoryPreferenceStore::GetInt(const std::string& key, int fallback) const { return _values.GetInt(key, fallback); }

float MemoryPreferenceStore::GetFloat(const std::string& key, float fallback) const {
    return _values.GetFloat(key, fallback);
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    return _values.GetString(key, fallback);
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    Record("SetInt", key, value);
    _values.Set(key, value);
}

void MemoryPreferenceStore::SetFloat(const std::string& key, float value) {
    Record("SetFloat", key, value);
    _values.Set(key, value);
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    Record("SetString", key, value);
    _values.Set(key, value);
}

// Logged even when the key is absent, and left out of the per-key count.
void MemoryPreferenceStore::DeleteKey(const std::string& key) {
    _log.push_back("DeleteKey " + key);
    _values.Erase(key);
}

void MemoryPreferenceStore::DeleteAll() {
    _log.push_back("DeleteAll");
    _values.Clear();
}

bool MemoryPreferenceStore::Save() {
    _log.push_back("Save");
    ++_saveCount;
    // A failing Save returns before the copy, so the saved image stays at the last success.
    if (_saveFails) {
        _saveFailures.Failed("Preferences: save failed (memory store set to fail)");
        return false;
    }
    _saveFailures.Succeeded("the memory store");
    _saved = _values.All();
    return true;
}

int MemoryPreferenceStore::SetCount(const std::string& key) const {
    // find, because operator[] would insert a zero entry and cannot be called in a const method.
    auto it = _setCounts.find(key);
    return it == _setCounts.end() ? 0 : it->second;
}

void MemoryPreferenceStore::ResetRecord() {
    _log.clear();
    _setCounts.clear();
    _saveCount = 0;
}

void MemoryPreferenceStore::Record(const char* operation, const std::string& key, const PreferenceValue& value) {
    // An empty string value leaves a trailing space in the entry: "SetString Name ".
    _log.push_back(std::string(operation) + " " + key + " " + PreferenceValueText(value));
    ++_setCounts[key];
}

} // namespace platform
