/*
 * Stores typed values in one SQLite table through statements that are prepared once and reused.
 * OpenFile inspects the database before changing it, then sets the journal mode and lets Prepare
 * create the table and the statements; OpenMemory goes straight to Prepare. Typed reads go through
 * Find, which leaves the shared select on its row for the getter to read and reset; typed writes
 * go through Upsert. Because the statements are shared, a use has to reset its statement before
 * the next one binds to it. Begin, Commit and Rollback group writes on the same connection.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

/// Marks a database as this game's preference store ("NVEK"), so a foreign database is refused.
constexpr int kApplicationId = 0x4E56454B;
/// How long a write waits for another process (a second game instance) to release the file.
constexpr int kBusyTimeoutMs = 1000;

/// Resets a statement and clears its bindings when the scope ends, whatever path left it.
struct StatementReset {
  sqlite3_stmt* stmt;
  ~StatementReset() {
    // SQLite refuses new bindings on a statement that is still on a row, so a missed reset would
    // make the next bind fail. Reset keeps the old bindings, hence the separate clear, which also
    // releases the copied key and value.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

/// Runs one statement that yields at most one row; `text` receives column 0 of that row, if any.
int QueryText(sqlite3* db, const char* sql, std::string* text) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  // A failed prepare leaves stmt null, so there is nothing to finalize here.
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(stmt, 0);
    // The text belongs to the statement and dies with the finalize below, so it is copied now. A
    // NULL column leaves the caller's string as it was.
    if (text && value) *text = reinterpret_cast<const char*>(value);
    // Row and no row both become SQLITE_OK, so callers test a single code for success.
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

/// True for the result codes that mean "this file is not a sound SQLite database".
bool IsDamaged(int rc) {
  // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff gives 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// Binds a string with its exact length: keys and values may hold any bytes.
int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call. An
  // empty string has a non-null data() and is bound as empty text, not as NULL, which GetText
  // would reject.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

/// Reads the file without writing to it and says why it cannot be used as the store, if so.
bool CheckExisting(sqlite3* db, std::string& error) {
  std::string check;
  int rc = QueryText(db, "PRAGMA quick_check", &check);
  // The check reports damage as ordinary result text while the query itself succeeds, so any text
  // but "ok" is turned into an error code here.
  if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
  if (IsDamaged(rc)) {
    error = "it is damaged or not a preference database (" +
            std::string(rc == SQLITE_CORRUPT && !check.empty() ? check : sqlite3_errmsg(db)) +
            "); the file is left untouched";
    return false;
  }
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  std::string appId;
  // SQLite reports 0 when no id was ever set, as in a file just created; such a file passes, and
  // Prepare stamps it later.
  if (QueryText(db, "PRAGMA application_id", &appId) == SQLITE_OK && appId != "0" &&
      appId != std::to_string(kApplicationId)) {
    error = "it is a database of another program; the file is left untouched";
    return false;
  }
  // SQLite may fall back to read-only when a read-write open is not permitted, so a successful
  // open does not prove that writes will work.
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& filePath, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // A failed open can still hand back a connection that must be closed, after its message is
    // copied; closing null does nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  // From here the store owns the connection, so the early returns below close it through the
  // destructor. They copy the message into `error` first.
  std::unique_ptr<PrefsStore> store(new PrefsStore(db, filePath));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (!CheckExisting(db, error)) return nullptr;

  // Write-ahead log with a sync on every commit: a write that returned survives a crash.
  std::string mode;
  // SQLite answers with the mode actually in force, and a refused switch is not an error; hence
  // the comparison with "wal" below.
  if (QueryText(db, "PRAGMA journal_mode=WAL", &mode) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return nullptr;
  }
  if (mode != "wal")
    Log::Warning("Preferences file '" + filePath + "' uses the '" + mode +
                 "' journal: the file system does not allow a write-ahead log.");
  if (QueryText(db, "PRAGMA synchronous=FULL", nullptr) != SQLITE_OK || !store->Prepare(error)) {
    if (error.empty()) error = sqlite3_errmsg(db);
    return nullptr;
  }
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenMemory(std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore(db, "memory"));
  if (!store->Prepare(error)) return nullptr;
  return store;
}

PrefsStore::~PrefsStore() {
  // Finalizing null is harmless, so this also serves a store whose Prepare stopped halfway.
  // Statements go before their connection.
  for (sqlite3_stmt* stmt : {select_, has_, upsert_, delete_, deleteAll_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

// The chain stops at the first failure, so the connection's message still describes that step. The
// value column has no declared type, so SQLite keeps what was bound: the text "12" stays text and
// does not become a number.
bool PrefsStore::Prepare(std::string& error) {
  std::string appId;
  const bool ok =
      QueryText(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                nullptr) == SQLITE_OK &&
      QueryText(db_, "PRAGMA application_id", &appId) == SQLITE_OK &&
      (appId != "0" ||
       QueryText(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr) == SQLITE_OK) &&
      sqlite3_prepare_v3(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &select_,
                         nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(db_, "SELECT 1 FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &has_, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v3(db_,
                         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr) == SQLITE_OK;
  if (!ok) error = std::string("the preference table cannot be set up (") + sqlite3_errmsg(db_) + ")";
  return ok;
}

// Reads the connection's latest error, so call it before any other SQLite call on that connection
// can replace the message.
void PrefsStore::LogFailure(const char* what, const std::string& key) const {
  Log::Error(std::string("Preferences: could not ") + what + " '" + key + "' in '" + name_ + "': " +
             sqlite3_errmsg(db_));
}

// On true the caller must read the row and then reset select_; on false it is already reset. A row
// with another type tag counts as not found and is not logged.
bool PrefsStore::Find(const std::string& key, PrefType type) {
  if (BindText(select_, 1, key) != SQLITE_OK) {
    LogFailure("read", key);
    StatementReset reset{select_};
    return false;
  }
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW && sqlite3_column_int(select_, 0) == static_cast<int>(type)) return true;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read", key);
  StatementReset reset{select_};
  return false;
}

std::optional<int64_t> PrefsStore::GetInteger(const std::string& key) {
  if (!Find(key, PrefType::Int)) return std::nullopt;
  StatementReset reset{select_};
  // Without this check SQLite would convert silently, and a text such as "abc" would read as 0.
  if (sqlite3_column_type(select_, 1) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(select_, 1);
}

std::optional<double> PrefsStore::GetReal(const std::string& key) {
  if (!Find(key, PrefType::Float)) return std::nullopt;
  StatementReset reset{select_};
  const int columnType = sqlite3_column_type(select_, 1);
  // SQLite keeps a NaN as NULL; give the NaN back rather than pretend the key is empty.
  if (columnType == SQLITE_NULL) return std::numeric_limits<double>::quiet_NaN();
  // An integer is accepted because it converts naturally: 3 reads as 3.0.
  if (columnType != SQLITE_FLOAT && columnType != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_double(select_, 1);
}

std::optional<std::string> PrefsStore::GetText(const std::string& key) {
  if (!Find(key, PrefType::String)) return std::nullopt;
  StatementReset reset{select_};
  if (sqlite3_column_type(select_, 1) != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
  // Asked after the text call, so it is the byte length of that same text; using it keeps embedded
  // zero bytes. The string is built before the guard's reset invalidates the pointer.
  const int length = sqlite3_column_bytes(select_, 1);
  return text ? std::string(text, static_cast<size_t>(length)) : std::string();
}

bool PrefsStore::Has(const std::string& key) {
  StatementReset reset{has_};
  if (BindText(has_, 1, key) != SQLITE_OK) {
    LogFailure("look up", key);
    return false;
  }
  // A row means the key exists, whatever its type; a failed lookup is logged and reads as absent.
  const int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look up", key);
  return rc == SQLITE_ROW;
}

// The callback binds parameter 3 and returns SQLite's code, so a failed bind stops the chain
// before the step and nothing is written.
template <typename BindValue>
bool PrefsStore::Upsert(const std::string& key, PrefType type, BindValue bindValue) {
  StatementReset reset{upsert_};
  const bool ok = BindText(upsert_, 1, key) == SQLITE_OK &&
                  sqlite3_bind_int(upsert_, 2, static_cast<int>(type)) == SQLITE_OK &&
                  bindValue(upsert_) == SQLITE_OK && sqlite3_step(upsert_) == SQLITE_DONE;
  if (!ok) LogFailure("save", key);
  return ok;
}

bool PrefsStore::SetInteger(const std::string& key, int64_t value) {
  return Upsert(key, PrefType::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool PrefsStore::SetReal(const std::string& key, double value) {
  return Upsert(key, PrefType::Float, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); });
}

bool PrefsStore::SetText(const std::string& key, const std::string& value) {
  return Upsert(key, PrefType::String, [&value](sqlite3_stmt* s) { return BindText(s, 3, value); });
}

// Deleting an absent key also ends in SQLITE_DONE and so counts as success.
bool PrefsStore::RunKeyed(sqlite3_stmt* stmt, const std::string& key, const char* what) {
  StatementReset reset{stmt};
  const bool ok = BindText(stmt, 1, key) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
  if (!ok) LogFailure(what, key);
  return ok;
}

bool PrefsStore::Delete(const std::string& key) { return RunKeyed(delete_, key, "delete"); }

bool PrefsStore::DeleteAll() {
  StatementReset reset{deleteAll_};
  const bool ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
  if (!ok) LogFailure("delete", "every key");
  return ok;
}

// SQLite does not nest transactions, so a second Begin before Commit or Rollback fails;
// PlayerPrefs::Batch calls it for the outermost level only.
bool PrefsStore::Begin() {
  // IMMEDIATE takes the write lock now, so a second game instance cannot slip a write in between.
  const bool ok = QueryText(db_, "BEGIN IMMEDIATE", nullptr) == SQLITE_OK;
  if (!ok) LogFailure("begin a transaction for", "several keys");
  return ok;
}

bool PrefsStore::Commit() {
  const bool ok = QueryText(db_, "COMMIT", nullptr) == SQLITE_OK;
  if (!ok) {
    // Logged before the rollback, which would replace the error message. A failed commit can leave
    // the transaction open, and later writes would then join it instead of committing on their
    // own.
    LogFailure("commit", "several keys");
    Rollback();
  }
  return ok;
}

void PrefsStore::Rollback() {
  // Autocommit is off only inside a transaction. SQLite may already have rolled back by itself
  // after an error such as a full disk, and a second ROLLBACK would then fail.
  if (!sqlite3_get_autocommit(db_)) QueryText(db_, "ROLLBACK", nullptr);
}

}  // namespace engine
