#include "engine/prefs/PlayerPrefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

#ifdef __EMSCRIPTEN__
// PrefsWeb.cpp: the page saves the data folder to the browser's storage shortly after a write.
void WebStoreWritten();
#endif

namespace {

/// The store behind the facade. The mutex only guards against a stray call from another thread.
struct PrefsState {
  std::mutex mutex;
  std::unique_ptr<PrefsStore> store;  ///< the open store; null until first use or after a failed Open
  std::string path;                   ///< the file of `store`, empty for memory
  bool memoryFailed = false;          ///< the in-memory fallback could not be made (logged once)
  int batchDepth = 0;                 ///< Batch calls under way (nested ones join the outermost)
  bool batchFailed = false;           ///< a write of the open batch failed: it will be rolled back
  /// Values set this run that the file did not take (a full disk): reads give them, so the game
  /// keeps what the player chose for the rest of the run. A later write that succeeds drops them.
  struct Unsaved {
    PrefType type;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
  };
  std::map<std::string, Unsaved> unsaved;
  bool unsavedLogged = false;  ///< the player was told once that changes are not being saved
};

/// After a write: a failed one keeps the value in memory (and says so once), a good one drops it.
/// Inside a batch a failed write fails the whole batch instead: it is rolled back, and nothing of
/// it may linger in memory (a purchase is all or nothing).
void AfterWrite(PrefsState& state, const std::string& key, bool written, PrefsState::Unsaved value) {
#ifdef __EMSCRIPTEN__
  if (written) WebStoreWritten();
#endif
  if (!written && state.batchDepth > 0) {
    state.batchFailed = true;
    return;
  }
  if (written) {
    state.unsaved.erase(key);
    return;
  }
  state.unsaved[key] = std::move(value);
  if (!state.unsavedLogged) {
    state.unsavedLogged = true;
    Log::Error("Preferences: '" + state.path + "' cannot take changes (is the disk full?); what you change is kept " +
               "for this run but not saved.");
  }
}

/// Notes a failed write, so an open batch is rolled back instead of committed half.
void NoteWrite(PrefsState& state, bool ok) {
#ifdef __EMSCRIPTEN__
  if (ok) WebStoreWritten();
#endif
  if (!ok && state.batchDepth > 0) state.batchFailed = true;
}

const PrefsState::Unsaved* FindUnsaved(PrefsState& state, const std::string& key, PrefType type) {
  auto it = state.unsaved.find(key);
  return it != state.unsaved.end() && it->second.type == type ? &it->second : nullptr;
}

PrefsState& State() {
  static PrefsState state;
  return state;
}

/// The store to use, making the in-memory one on first use; null only when even that failed.
PrefsStore* Store(PrefsState& state) {
  if (!state.store && !state.memoryFailed) {
    std::string error;
    state.store = PrefsStore::OpenMemory(error);
    if (!state.store) {
      state.memoryFailed = true;
      Log::Error("Preferences: the in-memory store cannot be made (" + error + "); reads give defaults.");
    }
  }
  return state.store.get();
}

/// Logs why the file cannot be used and that the run goes on without saving.
void LogOpenFailure(const std::string& filePath, const std::string& reason) {
  Log::Error("Preferences file '" + filePath + "' cannot be opened: " + reason +
             ". Preferences are kept in memory for this run and will not be saved.");
}

}  // namespace

bool PlayerPrefs::Open(const std::string& filePath) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.store.reset();
  state.unsaved.clear();
  state.unsavedLogged = false;
  state.path.clear();
  if (filePath.empty()) {
    LogOpenFailure(filePath, "no file name was given");
    return false;
  }
  const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    LogOpenFailure(filePath, "its folder '" + parent.string() + "' cannot be created (" + ec.message() + ")");
    return false;
  }
  std::string error;
  std::unique_ptr<PrefsStore> store = PrefsStore::OpenFile(filePath, error);
  if (!store) {
    LogOpenFailure(filePath, error);
    return false;
  }
  state.store = std::move(store);
  state.path = filePath;
  return true;
}

void PlayerPrefs::Close() {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.unsaved.clear();
  state.unsavedLogged = false;
  state.store.reset();
  state.path.clear();
}

std::string PlayerPrefs::Path() {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.path;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  PrefsStore* store = Store(state);
  if (const auto* u = FindUnsaved(state, key, PrefType::Int)) return static_cast<int>(u->integer);
  if (state.unsaved.count(key)) return defaultValue;
  const std::optional<int64_t> value = store ? store->GetInteger(key) : std::nullopt;
  // Only ints are ever written; a wider number can only come from an edited file.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(*value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  PrefsStore* store = Store(state);
  if (const auto* u = FindUnsaved(state, key, PrefType::Float)) return static_cast<float>(u->real);
  if (state.unsaved.count(key)) return defaultValue;
  const std::optional<double> value = store ? store->GetReal(key) : std::nullopt;
  if (!value) return defaultValue;
  // Every stored float converts back exactly; clamp anything wider so the conversion stays defined.
  if (std::isfinite(*value) && std::fabs(*value) > std::numeric_limits<float>::max())
    return *value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(*value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  PrefsStore* store = Store(state);
  if (const auto* u = FindUnsaved(state, key, PrefType::String)) return u->text;
  if (state.unsaved.count(key)) return defaultValue;
  std::optional<std::string> value = store ? store->GetText(key) : std::nullopt;
  return value ? std::move(*value) : defaultValue;
}

bool PlayerPrefs::HasString(const std::string& key) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (auto it = state.unsaved.find(key); it != state.unsaved.end()) return it->second.type == PrefType::String;
  PrefsStore* store = Store(state);
  return store && store->GetText(key).has_value();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) AfterWrite(state, key, store->SetInteger(key, value), {PrefType::Int, value});
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) AfterWrite(state, key, store->SetReal(key, value), {PrefType::Float, 0, value});
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) AfterWrite(state, key, store->SetText(key, value), {PrefType::String, 0, 0.0, value});
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.unsaved.count(key)) return true;
  PrefsStore* store = Store(state);
  return store && store->Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.unsaved.erase(key);
  if (PrefsStore* store = Store(state)) NoteWrite(state, store->Delete(key));
}

void PlayerPrefs::DeleteAll() {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.unsaved.clear();
  if (PrefsStore* store = Store(state)) NoteWrite(state, store->DeleteAll());
}

bool PlayerPrefs::Batch(const std::function<void()>& writes) {
  PrefsState& state = State();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.batchDepth == 0) {
      PrefsStore* store = Store(state);
      if (!store || !store->Begin()) return false;
      state.batchFailed = false;
    }
    ++state.batchDepth;
  }
  // Ends this level: the outermost one commits, or rolls back after a failure or a throw.
  auto finish = [&state](bool threw) {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (threw) state.batchFailed = true;
    if (--state.batchDepth > 0) return !state.batchFailed;
    PrefsStore* store = state.store.get();
    if (!store) return false;
    if (state.batchFailed) {
      store->Rollback();
      return false;
    }
    return store->Commit();
  };
  try {
    writes();
  } catch (...) {
    finish(true);
    throw;
  }
  return finish(false);
}

std::string PlayerPrefs::DefaultDataDir() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/nuvek";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/nuvek";
  const passwd* user = getpwuid(getuid());
  if (user && user->pw_dir && user->pw_dir[0] != '\0') return std::string(user->pw_dir) + "/.local/share/nuvek";
  return "";
}

}  // namespace engine
