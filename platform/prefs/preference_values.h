// The in-memory image of a preference store: every key with its one typed value.
//
// Both stores keep their readable state in a PreferenceValues, so typed reads, type replacement and the
// snapshot behave the same in the SQLite store and in the test store. Keys compare byte by byte (std::string
// ordering), so "Level" and "LEVEL" are two entries. A value read with another type reads as the fallback.
//
// Plain value type, no persistence of its own. SaveFailureReport is how both stores report failing saves. Note that
// PreferenceValue's operator== compares floats numerically (NaN differs from itself, -0.0 equals 0.0): compare float
// bits when that matters.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// One stored value: int32, float32 or string.
using PreferenceValue = std::variant<int, float, std::string>;
// The whole store image, ordered by key.
using PreferenceSnapshot = std::map<std::string, PreferenceValue>;

// Readable text of a value for logs and operation records: an int in decimal, a float in its shortest exact
// form ("1.5", "-0", "nan"), a string as it is.
std::string PreferenceValueText(const PreferenceValue& value);

class PreferenceValues {
public:
    // True when the key holds a value of any type.
    bool Has(const std::string& key) const { return _values.contains(key); }
    // The value under key when it holds that type, else fallback.
    int GetInt(const std::string& key, int fallback) const;
    float GetFloat(const std::string& key, float fallback) const;
    std::string GetString(const std::string& key, const std::string& fallback) const;

    // Replaces whatever the key held, of any type.
    void Set(const std::string& key, PreferenceValue value) { _values.insert_or_assign(key, std::move(value)); }
    // Removes the key; false when it was absent.
    bool Erase(const std::string& key) { return _values.erase(key) > 0; }
    // Removes every key.
    void Clear() { _values.clear(); }

    // Every key with its value.
    const PreferenceSnapshot& All() const { return _values; }

private:
    PreferenceSnapshot _values;
};

// How a store reports saves that fail. The first failure logs its cause as one error and one warning that
// progress is not being saved; the ones after it stay quiet, since play goes on from memory and the player
// values are flushed after every change (a line per flush would bury the log). A save that works again says so
// and re-arms the report.
class SaveFailureReport {
public:
    // A save failed, or the store cannot save at all; error is the whole error line.
    void Failed(const std::string& error);
    // A save reached the file; target names it for the line saying saves work again.
    void Succeeded(const std::string& target);
    // True from a failure until the next successful save.
    bool Failing() const { return _failing; }

private:
    bool _failing = false;
};

} // namespace platform
