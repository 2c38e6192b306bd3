/*
 * Keeps single preference values in memory over the shared store. Each record loads through its
 * own SetValue, which updates the cache, then writes, flushes and notifies only when the value
 * differs from the cached one. Store item state is different: it has no cache, reads the store on
 * every call, and its setters neither flush nor notify. The store must be set before any record is
 * built.
 */
#include "game/core/prefs_records.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/runtime/log.h"
#include "game/core/item_settings.h"
#include "game/core/pref_keys.h"

namespace Modules::Saves {

platform::PreferenceStore& PrefsStore() {
    platform::PreferenceStore* store = platform::Prefs();
    if (!store) {
        const char* message = "Preference record used before the preference store was set";
        engine::Debug::LogError(message);
        throw std::logic_error(message);
    }
    return *store;
}

// Loading goes through SetValue, so a stored value that differs from the cache's starting one is
// written back and flushed.
PrefsInt::PrefsInt(std::string key) : _key(std::move(key)) { SetValue(PrefsStore().GetInt(_key, 0)); }

PrefsInt::PrefsInt(std::string key, int valueIfNone) : _key(std::move(key)) {
    platform::PreferenceStore& store = PrefsStore();
    // The key test tells a stored 0 from no value: with a default of 5, a stored 0 stays 0.
    SetValue(store.HasKey(_key) ? store.GetInt(_key, 0) : valueIfNone);
}

void PrefsInt::SetValue(int value) {
    const int old = _valueCached;
    // The cache changes before listeners run, so they read the new value, and one that sets the
    // same value again returns at the comparison.
    _valueCached = value;
    if (old == value) return;
    platform::PreferenceStore& store = PrefsStore();
    store.SetInt(_key, value);
    store.Save();
    OnChanged.Invoke(value);
}

void PrefsInt::Add(int delta) {
    // Summed in 64 bits and clamped: 2147483640 plus 10 gives 2147483647 instead of overflowing.
    const std::int64_t sum = static_cast<std::int64_t>(_valueCached) + delta;
    constexpr std::int64_t lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    SetValue(static_cast<int>(sum < lowest ? lowest : (sum > highest ? highest : sum)));
}

PrefsFloat::PrefsFloat(std::string key) : _key(std::move(key)) { SetValue(PrefsStore().GetFloat(_key, 0.0f)); }

PrefsFloat::PrefsFloat(std::string key, float valueIfNone) : _key(std::move(key)) {
    platform::PreferenceStore& store = PrefsStore();
    SetValue(store.HasKey(_key) ? store.GetFloat(_key, 0.0f) : valueIfNone);
}

void PrefsFloat::SetValue(float value) {
    const float old = _valueCached;
    _valueCached = value;
    // Numeric comparison on purpose: -0.0 over 0.0 writes nothing, and a NaN is always written.
    if (old == value) return;
    platform::PreferenceStore& store = PrefsStore();
    store.SetFloat(_key, value);
    store.Save();
    OnChanged.Invoke(value);
}

// At 16777216, adding 1 rounds back to the same float, so nothing is written.
void PrefsFloat::Add(float delta) { SetValue(_valueCached + delta); }

PrefsString::PrefsString(std::string key) : _key(std::move(key)) { SetValue(PrefsStore().GetString(_key, "")); }

const std::string& PrefsString::Value() const {
    static const std::string empty;
    return _valueCached ? *_valueCached : empty;
}

void PrefsString::SetValue(const std::string& value) {
    // A copy: a listener that changes this record again must not change what later listeners receive.
    std::string newValue = value;
    // With nothing cached yet this is false, so even an empty string is written the first time.
    const bool same = _valueCached.has_value() && *_valueCached == newValue;
    _valueCached = newValue;
    if (same) return;
    platform::PreferenceStore& store = PrefsStore();
    store.SetString(_key, newValue);
    store.Save();
    OnChanged.Invoke(newValue);
}

// The store keeps its earlier text, and a later SetValue with this same text finds it cached and
// writes nothing.
void PrefsString::SetValueInMemory(const std::string& value) {
    std::string newValue = value;
    const bool same = _valueCached.has_value() && *_valueCached == newValue;
    _valueCached = newValue;
    if (!same) OnChanged.Invoke(newValue);
}

PrefsBool::PrefsBool(std::string key) : _key(std::move(key)) { SetValue(PrefsStore().GetInt(_key, 0) != 0); }

PrefsBool::PrefsBool(std::string key, bool valueIfNone) : _key(std::move(key)) {
    platform::PreferenceStore& store = PrefsStore();
    SetValue(store.HasKey(_key) ? store.GetInt(_key, 0) != 0 : valueIfNone);
}

void PrefsBool::SetValue(bool value) {
    const bool old = _valueCached;
    _valueCached = value;
    if (old == value) return;
    platform::PreferenceStore& store = PrefsStore();
    store.SetInt(_key, value ? 1 : 0);
    store.Save();
    OnChanged.Invoke(value);
}

StoreItemPrefs::StoreItemPrefs(const Modules::Store::IItemSettings& settings) : _key(settings.Id()) {
    platform::PreferenceStore& store = PrefsStore();
    // The bare id marks an item already set up, so later changes to its settings leave the saved
    // state alone.
    if (store.HasKey(_key)) return;
    store.SetInt(_key, 1);
    store.SetInt(LockedKey(), settings.IsLocked() ? 1 : 0);
    store.SetInt(VideoCountKey(), 0);
    // An item bought with rewarded videos always starts locked, whatever its configured lock says.
    if (settings.VideoAdsCount() >= 1 && !settings.IsLocked()) store.SetInt(LockedKey(), 1);
    store.Save();
}

// Only an exact 1 means locked; a missing key reads as unlocked.
bool StoreItemPrefs::IsLocked() const { return PrefsStore().GetInt(LockedKey(), 0) == 1; }

void StoreItemPrefs::SetIsLocked(bool locked) { PrefsStore().SetInt(LockedKey(), locked ? 1 : 0); }

int StoreItemPrefs::GetVideoCount() const { return PrefsStore().GetInt(VideoCountKey(), 0); }

void StoreItemPrefs::SetVideoCount(int count) { PrefsStore().SetInt(VideoCountKey(), count); }

std::string StoreItemPrefs::LockedKey() const { return _key + PrefKeys::ItemLockedSuffix; }

std::string StoreItemPrefs::VideoCountKey() const { return _key + PrefKeys::ItemVideoAdsCountSuffix; }

} // namespace Modules::Saves
