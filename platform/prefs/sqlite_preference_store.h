// The preference store of the game: one SQLite file in the data folder, one table, read into memory at open.
//
// Reads never touch the file. Set*, DeleteKey and DeleteAll change memory at once and stage the change; Save()
// writes every staged change in one transaction (journal in WAL mode, synchronous=FULL), so once Save()
// returned, a crash or power cut keeps the change, and a crash during Save() keeps the previous state whole.
// Keys compare byte by byte ("Level" and "LEVEL" are two rows). Floats are stored as their 32-bit pattern, so
// NaN payloads and -0.0 come back bit for bit.
//
// Open() always gives a usable store. A damaged or foreign file is moved aside to "<path>.corrupt" (or
// "<path>.corrupt.2", ".3", ... when earlier damaged copies are kept; none is ever overwritten) and the store
// starts empty, with one error logged. A file that cannot be opened at all leaves a memory-only store whose
// Save() fails; that, like saves that fail later (disk full, folder not writable), is reported once as
// SaveFailureReport says: one error and one warning, then quiet until a save works again. Destroying the store drops
// unsaved changes: call Save() on orderly quit. Main thread only. One store per file: two stores on one file would each
// write over the other's rows.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_values.h"

namespace platform {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens the file at path (creating it and its table when absent) and loads every row.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& path);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool HasKey(const std::string& key) const override { return _values.Has(key); }
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Writes every staged change in one transaction. On failure keeps the changes staged; only the first of a
    // run of failures is logged.
    bool Save() override;

    // Every key with its current value, staged changes included.
    const PreferenceSnapshot& Snapshot() const { return _values.All(); }
    // Number of Save calls that succeeded.
    int SaveCount() const { return _saveCount; }
    // The file this store was opened on.
    const std::string& Path() const { return _path; }

private:
    struct Connection;

    explicit SqlitePreferenceStore(std::string path);
    void Stage(const std::string& key, std::optional<PreferenceValue> value);
    bool WriteStaged(std::string& error);

    std::string _path;
    std::unique_ptr<Connection> _db;
    PreferenceValues _values;
    // Staged changes by key: a value to write, or nullopt to delete the row.
    std::map<std::string, std::optional<PreferenceValue>> _staged;
    // DeleteAll since the last Save: the table is emptied before the staged rows are written.
    bool _stagedClear = false;
    int _saveCount = 0;
    SaveFailureReport _saveFailures;
};

} // namespace platform
