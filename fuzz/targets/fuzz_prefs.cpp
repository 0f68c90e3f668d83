// The preference store: the input is the store's file as found on disk (damaged, foreign or
// valid), opened and read and written through the game's keys.
#include "FuzzSupport.h"
#include "engine/prefs/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = (fuzz::Root() / "prefs.db").string();
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  fuzz::WriteResource("prefs.db", data, size);
  if (engine::PlayerPrefs::Open(file)) {
    engine::PlayerPrefs::GetString("rebinds");
    engine::PlayerPrefs::GetInt("money");
    engine::PlayerPrefs::GetFloat("volume");
    engine::PlayerPrefs::SetString("rebinds", "{\"bindings\":[]}");
    engine::PlayerPrefs::HasKey("money");
  }
  engine::PlayerPrefs::Close();
  fuzz::Forget();
  return 0;
}
