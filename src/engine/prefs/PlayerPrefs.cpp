#include "engine/prefs/PlayerPrefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {

/// The store behind the facade. The mutex only guards against a stray call from another thread.
struct PrefsState {
  std::mutex mutex;
  std::unique_ptr<PrefsStore> store;  ///< the open store; null until first use or after a failed Open
  std::string path;                   ///< the file of `store`, empty for memory
  bool memoryFailed = false;          ///< the in-memory fallback could not be made (logged once)
  int batchDepth = 0;                 ///< Batch calls under way (nested ones join the outermost)
  bool batchFailed = false;           ///< a write of the open batch failed: it will be rolled back
};

/// Notes a failed write, so an open batch is rolled back instead of committed half.
void NoteWrite(PrefsState& state, bool ok) {
  if (!ok && state.batchDepth > 0) state.batchFailed = true;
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
  std::optional<std::string> value = store ? store->GetText(key) : std::nullopt;
  return value ? std::move(*value) : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) NoteWrite(state, store->SetInteger(key, value));
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) NoteWrite(state, store->SetReal(key, value));
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) NoteWrite(state, store->SetText(key, value));
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  PrefsStore* store = Store(state);
  return store && store->Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (PrefsStore* store = Store(state)) NoteWrite(state, store->Delete(key));
}

void PlayerPrefs::DeleteAll() {
  PrefsState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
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
