// Preference records: one persistent player value bound to one case-sensitive preference key.
//
// A record keeps its value in memory; reading never touches the store. Setting a value that equals the cached
// one does nothing; a different value is cached, written, flushed to permanent storage at once and then
// announced through OnChanged (when the listeners run, Value() already returns the new value). Equality is
// per type: floats numerically (0.0 equals -0.0, NaN equals nothing, so a NaN is always written), strings by
// content. Creation applies the stored value (or the default when the key is absent) through that same change,
// so a stored non-zero value is rewritten and flushed once, a string key is always written (an absent one as
// ""), and a zero default over an absent key leaves the key absent.
//
// Records are owned by the registry Saves for the whole run and are never copied: listeners hold them by
// address. StoreItemPrefs is different: a cheap uncached view of one store item's keys, made per request.
// Do not write a record's key on the store directly; the cache would no longer match the store.
#pragma once

#include <optional>
#include <string>

#include "engine/runtime/action.h"
#include "platform/prefs/preference_store.h"

namespace Modules::Store {
class IItemSettings;
}

namespace Modules::Saves {

// The store behind every record: platform::Prefs(). Throws std::logic_error (and logs) when none is set.
platform::PreferenceStore& PrefsStore();

class PrefsInt {
public:
    // Takes the stored integer, or 0 when the key is absent.
    explicit PrefsInt(std::string key);
    // Takes the stored integer, or valueIfNone when the key is absent.
    PrefsInt(std::string key, int valueIfNone);
    PrefsInt(const PrefsInt&) = delete;
    PrefsInt& operator=(const PrefsInt&) = delete;

    // The cached value.
    int Value() const { return _valueCached; }
    // The change operation: nothing when equal; otherwise write, flush, then OnChanged.
    void SetValue(int value);
    // SetValue(Value() + delta), saturating at the int32 limits instead of overflowing.
    void Add(int delta);
    const std::string& Key() const { return _key; }

    // Called with the new value after each flushed change, in subscription order.
    engine::Action<int> OnChanged;

private:
    std::string _key;
    int _valueCached = 0;
};

class PrefsFloat {
public:
    // Takes the stored float, or 0.0 when the key is absent.
    explicit PrefsFloat(std::string key);
    // Takes the stored float, or valueIfNone when the key is absent.
    PrefsFloat(std::string key, float valueIfNone);
    PrefsFloat(const PrefsFloat&) = delete;
    PrefsFloat& operator=(const PrefsFloat&) = delete;

    float Value() const { return _valueCached; }
    // The change operation; a NaN never equals the cache, so it is always written, flushed and announced.
    void SetValue(float value);
    // SetValue(Value() + delta).
    void Add(float delta);
    const std::string& Key() const { return _key; }

    engine::Action<float> OnChanged;

private:
    std::string _key;
    float _valueCached = 0.0f;
};

class PrefsString {
public:
    // Takes the stored string, or "" when the key is absent; always writes and flushes once, because the cache
    // starts empty (null), which differs from every string, "" included. Strings have no default.
    explicit PrefsString(std::string key);
    PrefsString(const PrefsString&) = delete;
    PrefsString& operator=(const PrefsString&) = delete;

    // The cached value; never null once the record is created.
    const std::string& Value() const;
    // The change operation; strings compare by content.
    void SetValue(const std::string& value);
    // A value for this run only: cached and announced like SetValue, but the store keeps what it holds, so a
    // crash or a kill brings back the stored value. The next SetValue writes again.
    void SetValueInMemory(const std::string& value);
    const std::string& Key() const { return _key; }

    engine::Action<const std::string&> OnChanged;

private:
    std::string _key;
    std::optional<std::string> _valueCached;
};

class PrefsBool {
public:
    // Stored as the integer 1 or 0; any stored non-zero integer reads as true (and is rewritten as 1).
    explicit PrefsBool(std::string key);
    PrefsBool(std::string key, bool valueIfNone);
    PrefsBool(const PrefsBool&) = delete;
    PrefsBool& operator=(const PrefsBool&) = delete;

    bool Value() const { return _valueCached; }
    // The change operation; writes 1 or 0.
    void SetValue(bool value);
    const std::string& Key() const { return _key; }

    engine::Action<bool> OnChanged;

private:
    std::string _key;
    bool _valueCached = false;
};

// The stored state of one store item: the bare id (seen marker), id+"Locked" and id+"VideoAdsCount".
// Nothing is cached: each read goes to the store, and the setters neither flush nor announce anything; their
// writes become permanent with the next flush of any record.
class StoreItemPrefs {
public:
    // First sight: when the bare id is absent, writes the marker 1, the configured lock (forced to locked for an
    // item bought with rewarded videos) and 0 videos, then flushes once. A seen item is left untouched.
    explicit StoreItemPrefs(const Modules::Store::IItemSettings& settings);
    virtual ~StoreItemPrefs() = default;

    // True exactly when id+"Locked" holds 1 (absent reads as unlocked).
    bool IsLocked() const;
    void SetIsLocked(bool locked);
    // Rewarded videos already watched toward the item; 0 when absent.
    int GetVideoCount() const;
    void SetVideoCount(int count);

    std::string LockedKey() const;
    std::string VideoCountKey() const;

protected:
    std::string _key;
};

} // namespace Modules::Saves
