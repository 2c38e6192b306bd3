// A preference store that lives only in memory and records every write, for tests.
//
// It behaves as the SQLite store does (typed reads, fallbacks, type replacement, staged writes made permanent
// by Save) and also keeps what a test needs to check write and flush order: a log of every Set*, DeleteKey,
// DeleteAll and Save call in order ("SetInt Level 3", "SetFloat Speed 1.5", "SetString Name Ann",
// "DeleteKey Level", "DeleteAll", "Save"), the number of Save calls, the number of Set* calls per key, and
// the image as of the last successful Save (what a crash would leave).
//
// Owned by the test; install it with SetPrefs() and clear that before it dies. Never use it in the game.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_values.h"

namespace platform {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool HasKey(const std::string& key) const override { return _values.Has(key); }
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Records the call; true (and the saved image taken) unless SetSaveFails(true) was called.
    bool Save() override;

    // Every key with its current value, staged writes included.
    const PreferenceSnapshot& Snapshot() const { return _values.All(); }
    // The image as of the last successful Save (empty before the first).
    const PreferenceSnapshot& SavedSnapshot() const { return _saved; }

    // Every recorded call, oldest first.
    const std::vector<std::string>& Log() const { return _log; }
    // Number of Save calls, failed ones included.
    int SaveCount() const { return _saveCount; }
    // Number of Set* calls (of any type) for the key.
    int SetCount(const std::string& key) const;
    // Forgets the log and the counters, keeping the values: lets a test count only what follows its set-up.
    void ResetRecord();
    // While true, Save records the call and returns false, keeping the writes staged; the failures are reported
    // as the SQLite store reports them (one error and one warning, then quiet until a Save succeeds).
    void SetSaveFails(bool fails) { _saveFails = fails; }

private:
    void Record(const char* operation, const std::string& key, const PreferenceValue& value);

    PreferenceValues _values;
    PreferenceSnapshot _saved;
    std::vector<std::string> _log;
    std::map<std::string, int> _setCounts;
    int _saveCount = 0;
    bool _saveFails = false;
    SaveFailureReport _saveFailures;
};

} // namespace platform
