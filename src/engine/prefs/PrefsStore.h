#pragma once
// Private to the prefs module: one SQLite connection holding the preference table, with its
// prepared statements. PlayerPrefs owns one of these (a file or an in-memory database).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Tag kept next to each value, so a key holds exactly one typed value.
enum class PrefType : int { Int = 1, Float = 2, String = 3 };

class PrefsStore {
 public:
  /// Opens (or creates) the store in `filePath`; nullptr with `error` set to the reason when that fails.
  /// The file is checked before anything is written to it, so a damaged or foreign file stays as it was.
  static std::unique_ptr<PrefsStore> OpenFile(const std::string& filePath, std::string& error);
  /// A store that lives in memory only and vanishes with this object.
  static std::unique_ptr<PrefsStore> OpenMemory(std::string& error);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Reads: empty when the key is absent or holds a value of another type.
  std::optional<int64_t> GetInteger(const std::string& key);
  std::optional<double> GetReal(const std::string& key);
  std::optional<std::string> GetText(const std::string& key);
  bool Has(const std::string& key);

  /// Writes, each committed on its own before returning; false (and an error logged) when it failed.
  bool SetInteger(const std::string& key, int64_t value);
  bool SetReal(const std::string& key, double value);
  bool SetText(const std::string& key, const std::string& value);
  bool Delete(const std::string& key);
  bool DeleteAll();

  /// One transaction around several writes: after Begin() nothing is kept until Commit(); Rollback()
  /// (or a process that dies first) drops every write since Begin(). False (and logged) on failure.
  bool Begin();
  bool Commit();
  void Rollback();

 private:
  PrefsStore(sqlite3* db, std::string name) : db_(db), name_(std::move(name)) {}
  /// Creates the table if needed and prepares every statement.
  bool Prepare(std::string& error);
  /// Binds key, type and value (bound by `bindValue`) to the upsert and runs it.
  template <typename BindValue>
  bool Upsert(const std::string& key, PrefType type, BindValue bindValue);
  /// Runs the select for `key`; true with the statement on a row of type `type`, to be read and reset.
  bool Find(const std::string& key, PrefType type);
  /// Binds the key to a one-key statement, steps it to completion and resets it.
  bool RunKeyed(sqlite3_stmt* stmt, const std::string& key, const char* what);
  /// Logs a failed operation on `key` with SQLite's message, naming the store.
  void LogFailure(const char* what, const std::string& key) const;

  sqlite3* db_ = nullptr;               ///< the open connection, owned
  std::string name_;                    ///< the file path, or "memory", for messages
  sqlite3_stmt* select_ = nullptr;      ///< SELECT type, value WHERE key = ?1
  sqlite3_stmt* has_ = nullptr;         ///< SELECT 1 WHERE key = ?1
  sqlite3_stmt* upsert_ = nullptr;      ///< INSERT (key, type, value), replacing any earlier value
  sqlite3_stmt* delete_ = nullptr;      ///< DELETE WHERE key = ?1
  sqlite3_stmt* deleteAll_ = nullptr;   ///< DELETE every row
};

}  // namespace engine
