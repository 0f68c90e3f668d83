#pragma once
// The player's persistent key-value store: int, float and string values under string keys, kept
// across runs in one SQLite file. Every write is committed before it returns (write-through), so a
// crash or a killed app loses nothing that was set. Until Open() succeeds (and after Close()) the
// calls work on an in-memory store, so tests and headless runs need no file. Main thread only.
#include <functional>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  /// Opens or creates the store in `filePath`, creating its parent folders. On failure (no access, a
  /// damaged or foreign file, which is never deleted or overwritten) logs an error naming the file,
  /// returns false and runs on an empty in-memory store: the game goes on, nothing is saved. Whatever
  /// was set in memory before is dropped: the file is the player's record.
  static bool Open(const std::string& filePath);
  /// Closes the file; later calls work on a fresh in-memory store.
  static void Close();
  /// The open file, or empty while running on memory.
  static std::string Path();

  /// Reads give `defaultValue` when the key is absent or holds a value of another type.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  /// Writes replace whatever the key held, whatever its type.
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  /// True when the key holds a text (GetString then gives it, even an empty one).
  static bool HasString(const std::string& key);
  /// True when the key holds a value of any type.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  /// Erases every key.
  static void DeleteAll();

  /// Runs `writes` as one transaction of the store: every Set and Delete made inside it is kept
  /// together or not at all. A write that fails, a throw out of `writes`, or a process that dies
  /// before Batch returns leaves the store as it was before. Reads inside see the writes so far.
  /// A Batch inside a Batch joins the outer one. True when the writes were committed.
  static bool Batch(const std::function<void()>& writes);

  /// Where the game keeps its data: $XDG_DATA_HOME/nuvek, else ~/.local/share/nuvek; empty when no
  /// home folder is known.
  static std::string DefaultDataDir();
};

}  // namespace engine
