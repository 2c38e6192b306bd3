// The key-value preference store: small typed player values that outlive a run.
//
// Keys are case-sensitive ("Level" and "LEVEL" are two keys). Each key holds one value of one type: int32,
// float32 or string. Reads come from memory; Set* only stages a write; Save() makes every staged write
// permanent at once (one transaction in the SQLite store). A value read with the wrong type reads as absent
// (the given fallback), never as an error. Floats round-trip bit-exactly, NaN included.
//
// The game reaches the store only through the preference records; the records call Save() after each change.
#pragma once

#include <memory>
#include <string>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // True when the key holds a value of any type.
    virtual bool HasKey(const std::string& key) const = 0;
    // The stored integer, or fallback when the key is absent or holds another type.
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;

    // Stage a write; it replaces any value of any type under the key. Permanent after the next Save().
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Commits every staged write in one step. False when the write failed; the values in memory stay as set,
    // and the next Save() tries again. The first failure logs one error and one warning that progress is not
    // being saved; further failures are quiet until a Save() succeeds again.
    virtual bool Save() = 0;
};

// The store the game uses. Set once at start-up (or by a test); null until then.
PreferenceStore* Prefs();
void SetPrefs(PreferenceStore* store);

} // namespace platform
