#include "platform/prefs/sqlite_preference_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/runtime/log.h"

namespace platform {
namespace {

// Stored in the type column; never renumber, files on players' devices hold these.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

// The key column keeps SQLite's default BINARY collation on purpose: a NOCASE key would merge "Level" and
// "LEVEL". Floats go to int_value as their bit pattern because SQLite reads a NaN REAL back as NULL.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs ("
                                     "key TEXT NOT NULL PRIMARY KEY COLLATE BINARY, "
                                     "type INTEGER NOT NULL, "
                                     "int_value INTEGER, "
                                     "text_value TEXT)";
constexpr const char* kSelectAll = "SELECT key, type, int_value, text_value FROM prefs";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, type, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// A file that is not a database, or one whose pages or schema are broken: moving it aside is the only way the
// game can start with a working store. Anything else (missing folder, no permission, I/O error) is not the
// file's fault and leaves the file alone.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The name a damaged file is moved to: "<path>.corrupt", or "<path>.corrupt.2", ".3", ... when an earlier damaged
// copy (or one of its journal files) already has the name, so no copy a player might want back is overwritten.
// Empty when every name up to the bound is taken.
std::string FreeAsideName(const std::string& path) {
    constexpr int kMostCopies = 1000;
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const std::string name = path + ".corrupt" + (copy == 1 ? "" : "." + std::to_string(copy));
        bool taken = false;
        for (const char* suffix : {"", "-wal", "-journal"}) {
            std::error_code error;
            const auto status = std::filesystem::symlink_status(name + suffix, error);
            // A name that cannot even be looked at counts as taken.
            if (status.type() != std::filesystem::file_type::not_found) taken = true;
        }
        if (!taken) return name;
    }
    return {};
}

std::string RowBytes(sqlite3_stmt* statement, int column) {
    // Raw bytes, so a hand-edited non-UTF-8 string still loads as stored.
    const void* data = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

struct SqlitePreferenceStore::Connection {
    ~Connection() {
        // Statements first: closing a connection with live statements would leave it open.
        selectAll.reset();
        upsert.reset();
        deleteOne.reset();
        deleteAll.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        sqlite3_close_v2(db);
    }

    // Result of the last failing call: its code and SQLite's message.
    int Fail(int code) {
        errorCode = code;
        error = sqlite3_errmsg(db);
        return code;
    }

    int Prepare(const char* sql, Statement& out) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        out.reset(statement);
        return code == SQLITE_OK ? code : Fail(code);
    }

    // Runs a statement that returns no rows (or whose rows are ignored, as a pragma's).
    int Run(sqlite3_stmt* statement) {
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        sqlite3_reset(statement);
        return code == SQLITE_DONE ? SQLITE_OK : Fail(code);
    }

    int RunSql(const char* sql) {
        Statement statement;
        int code = Prepare(sql, statement);
        return code == SQLITE_OK ? Run(statement.get()) : code;
    }

    // The whole file checked page by page; a small store makes this cheap, and a broken page found now is
    // better than a failing Save later.
    int QuickCheck() {
        Statement statement;
        int code = Prepare("PRAGMA quick_check", statement);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(statement.get());
        if (code != SQLITE_ROW) return Fail(code);
        const unsigned char* verdict = sqlite3_column_text(statement.get(), 0);
        if (verdict == nullptr || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
            errorCode = SQLITE_CORRUPT;
            error = verdict ? reinterpret_cast<const char*>(verdict) : "integrity check failed";
            return errorCode;
        }
        return SQLITE_OK;
    }

    int Load(PreferenceValues& values, int& skipped, std::string& firstSkipped) {
        sqlite3_stmt* statement = selectAll.get();
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string key = RowBytes(statement, 0);
            bool read = sqlite3_column_type(statement, 0) != SQLITE_NULL &&
                        sqlite3_column_type(statement, 1) == SQLITE_INTEGER;
            if (read) {
                sqlite3_int64 type = sqlite3_column_int64(statement, 1);
                bool hasInt = sqlite3_column_type(statement, 2) == SQLITE_INTEGER;
                sqlite3_int64 number = sqlite3_column_int64(statement, 2);
                int textType = sqlite3_column_type(statement, 3);
                if (type == static_cast<int>(StoredType::Int) && hasInt &&
                    number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
                    values.Set(key, static_cast<int>(number));
                } else if (type == static_cast<int>(StoredType::Float) && hasInt && number >= 0 &&
                           number <= std::numeric_limits<uint32_t>::max()) {
                    values.Set(key, std::bit_cast<float>(static_cast<uint32_t>(number)));
                } else if (type == static_cast<int>(StoredType::String) &&
                           (textType == SQLITE_TEXT || textType == SQLITE_BLOB)) {
                    values.Set(key, RowBytes(statement, 3));
                } else {
                    read = false;
                }
            }
            if (!read && skipped++ == 0) firstSkipped = key;
        }
        sqlite3_reset(statement);
        return code == SQLITE_DONE ? SQLITE_OK : Fail(code);
    }

    sqlite3* db = nullptr;
    Statement selectAll, upsert, deleteOne, deleteAll, begin, commit, rollback;
    int errorCode = SQLITE_OK;
    std::string error;
};

SqlitePreferenceStore::SqlitePreferenceStore(std::string path) : _path(std::move(path)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& path) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(path));

    struct ConnectResult {
        std::unique_ptr<Connection> connection;
        bool damaged = false;
        std::string error;
    };

    // Connects and loads; on failure says whether the file itself is to blame.
    auto connect = [&path](PreferenceValues& values, int& skipped, std::string& firstSkipped) {
        ConnectResult result;
        auto connection = std::make_unique<Connection>();
        int code = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
        if (code != SQLITE_OK) connection->Fail(code);
        // The file is checked before anything is written to it, so a file moved aside keeps its bytes.
        if (code == SQLITE_OK) code = connection->QuickCheck();
        if (code == SQLITE_OK) code = connection->RunSql(kCreateTable);
        // A prepare that fails on a sound file means a prefs table of another shape: not a file we can use.
        bool schemaStep = code == SQLITE_OK;
        if (code == SQLITE_OK) code = connection->Prepare(kSelectAll, connection->selectAll);
        if (code == SQLITE_OK) code = connection->Prepare(kUpsert, connection->upsert);
        if (code == SQLITE_OK) code = connection->Prepare(kDeleteOne, connection->deleteOne);
        if (code == SQLITE_OK) code = connection->Prepare(kDeleteAll, connection->deleteAll);
        if (code == SQLITE_OK) code = connection->Prepare(kBegin, connection->begin);
        if (code == SQLITE_OK) code = connection->Prepare(kCommit, connection->commit);
        if (code == SQLITE_OK) code = connection->Prepare(kRollback, connection->rollback);
        if (code != SQLITE_OK && schemaStep && (code & 0xff) == SQLITE_ERROR) code = SQLITE_CORRUPT;
        // WAL: a commit is one append to the log, and a reader never sees half of it. FULL: the log is synced
        // before Save() returns, so a returned Save survives a power cut too, not only a killed process.
        if (code == SQLITE_OK) code = connection->RunSql("PRAGMA journal_mode=WAL");
        if (code == SQLITE_OK) code = connection->RunSql("PRAGMA synchronous=FULL");
        if (code == SQLITE_OK) code = connection->Load(values, skipped, firstSkipped);
        if (code == SQLITE_OK) {
            result.connection = std::move(connection);
        } else {
            values.Clear();
            skipped = 0;
            result.damaged = IsDamage(code);
            result.error = connection->error.empty() ? sqlite3_errstr(code) : connection->error;
        }
        return result;
    };

    int skipped = 0;
    std::string firstSkipped;
    ConnectResult result = connect(store->_values, skipped, firstSkipped);
    if (!result.connection && result.damaged) {
        const std::string aside = FreeAsideName(path);
        std::error_code renamed;
        if (aside.empty())
            renamed = std::make_error_code(std::errc::file_exists);
        else
            std::filesystem::rename(path, aside, renamed);
        if (renamed) {
            store->_saveFailures.Failed("Preferences: " + path + " is damaged (" + result.error +
                                        ") and could not be moved aside (" +
                                        (aside.empty() ? "too many damaged copies are kept" : renamed.message()) +
                                        "); changes will not be saved");
            return store;
        }
        // The journal files belong to the damaged file; left in place they would be replayed into the new one.
        for (const char* suffix : {"-wal", "-journal"}) {
            std::error_code ignored;
            if (std::filesystem::exists(path + suffix, ignored))
                std::filesystem::rename(path + suffix, aside + suffix, ignored);
        }
        std::error_code ignored;
        std::filesystem::remove(path + "-shm", ignored);

        std::string damage = result.error;
        result = connect(store->_values, skipped, firstSkipped);
        if (!result.connection) {
            store->_saveFailures.Failed("Preferences: " + path + " was damaged (" + damage + "), moved to " + aside +
                                        ", and a new file could not be created (" + result.error +
                                        "); changes will not be saved");
            return store;
        }
        engine::Debug::LogError("Preferences: " + path + " was damaged (" + damage + "); moved to " + aside +
                                " and started empty");
    } else if (!result.connection) {
        store->_saveFailures.Failed("Preferences: cannot open " + path + " (" + result.error +
                                    "); changes will not be saved");
        return store;
    }
    store->_db = std::move(result.connection);
    if (skipped > 0)
        engine::Debug::LogWarning("Preferences: " + path + ": ignored " + std::to_string(skipped) +
                                  " unreadable row(s), first under key \"" + firstSkipped + "\"");
    return store;
}

int SqlitePreferenceStore::GetInt(const std::string& key, int fallback) const { return _values.GetInt(key, fallback); }

float SqlitePreferenceStore::GetFloat(const std::string& key, float fallback) const {
    return _values.GetFloat(key, fallback);
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    return _values.GetString(key, fallback);
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) { Stage(key, value); }

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) { Stage(key, value); }

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) { Stage(key, value); }

void SqlitePreferenceStore::DeleteKey(const std::string& key) { Stage(key, std::nullopt); }

void SqlitePreferenceStore::DeleteAll() {
    _values.Clear();
    _staged.clear();
    _stagedClear = true;
}

void SqlitePreferenceStore::Stage(const std::string& key, std::optional<PreferenceValue> value) {
    if (value)
        _values.Set(key, *value);
    else
        _values.Erase(key);
    _staged.insert_or_assign(key, std::move(value));
}

bool SqlitePreferenceStore::Save() {
    if (!_db) {
        _saveFailures.Failed("Preferences: cannot save, " + _path + " is not open");
        return false;
    }
    if (!_stagedClear && _staged.empty()) {
        ++_saveCount;
        return true;
    }
    std::string error;
    if (!WriteStaged(error)) {
        if (!sqlite3_get_autocommit(_db->db)) _db->Run(_db->rollback.get());
        _saveFailures.Failed("Preferences: could not save to " + _path + " (" + error + "); the changes stay pending");
        return false;
    }
    _saveFailures.Succeeded(_path);
    _staged.clear();
    _stagedClear = false;
    ++_saveCount;
    return true;
}

bool SqlitePreferenceStore::WriteStaged(std::string& error) {
    Connection& db = *_db;
    auto failed = [&](int code) {
        error = db.error.empty() ? sqlite3_errstr(code) : db.error;
        return false;
    };
    db.error.clear();
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway through the rows.
    if (int code = db.Run(db.begin.get()); code != SQLITE_OK) return failed(code);
    if (_stagedClear)
        if (int code = db.Run(db.deleteAll.get()); code != SQLITE_OK) return failed(code);

    for (const auto& [key, value] : _staged) {
        sqlite3_stmt* statement = value ? db.upsert.get() : db.deleteOne.get();
        int code = BindText(statement, 1, key);
        if (code == SQLITE_OK && value) {
            if (const auto* number = std::get_if<int>(&*value)) {
                code = sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Int));
                if (code == SQLITE_OK) code = sqlite3_bind_int64(statement, 3, *number);
                if (code == SQLITE_OK) code = sqlite3_bind_null(statement, 4);
            } else if (const auto* real = std::get_if<float>(&*value)) {
                code = sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Float));
                if (code == SQLITE_OK) code = sqlite3_bind_int64(statement, 3, std::bit_cast<uint32_t>(*real));
                if (code == SQLITE_OK) code = sqlite3_bind_null(statement, 4);
            } else {
                code = sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::String));
                if (code == SQLITE_OK) code = sqlite3_bind_null(statement, 3);
                if (code == SQLITE_OK) code = BindText(statement, 4, std::get<std::string>(*value));
            }
        }
        if (code != SQLITE_OK) {
            sqlite3_clear_bindings(statement);
            error = "key \"" + key + "\": " + sqlite3_errstr(code);
            return false;
        }
        code = db.Run(statement);
        sqlite3_clear_bindings(statement);
        if (code != SQLITE_OK) return failed(code);
    }
    if (int code = db.Run(db.commit.get()); code != SQLITE_OK) return failed(code);
    return true;
}

} // namespace platform
