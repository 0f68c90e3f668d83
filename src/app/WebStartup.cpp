#include "app/WebStartup.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <filesystem>
#include <string>

// The clip tool's main (tools/clipsynth/main.cpp), linked into the browser programs under this name.
int nuvek_clipsynth_main(int argc, char** argv);

bool PrepareWebGame() {
  const std::filesystem::path dir = std::filesystem::path(NUVEK_BINARY_DIR) / "generated" / "clips";
  std::error_code ec;
  if (std::filesystem::exists(dir / "clips.json", ec)) return true;
  std::string tool = "clipsynth", folder = dir.string();
  char* argv[] = {tool.data(), folder.data(), nullptr};
  if (nuvek_clipsynth_main(2, argv) != 0) {
    std::fprintf(stderr, "nuvek: the sound clips could not be made in %s; the game goes on without sound.\n",
                 folder.c_str());
    return false;
  }
  return true;
}
#endif
