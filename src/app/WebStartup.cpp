#include "app/WebStartup.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The clip tool's main (tools/clipsynth/main.cpp), linked into the browser programs under this name.
int nuvek_clipsynth_main(int argc, char** argv);

namespace {
// The page keeps the clips in the browser's storage (web/page/pre.js mounts the folder it names in
// NUVEK_WEB_CLIPS), so only a first visit, or the first after the clip tool changed, makes them.
// Elsewhere (node) they go where a desktop build puts them.
std::filesystem::path ClipFolder() {
  if (const char* dir = std::getenv("NUVEK_WEB_CLIPS"); dir && *dir) return dir;
  return std::filesystem::path(NUVEK_BINARY_DIR) / "generated" / "clips";
}

std::string ReadStamp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string stamp;
  std::getline(in, stamp);
  return stamp;
}

EM_JS(void, SaveClipsToPage, (), {
  if (Module.nuvekSaveClips) Module.nuvekSaveClips();
});
}  // namespace

bool PrepareWebGame() {
  const std::filesystem::path dir = ClipFolder();
  const std::filesystem::path stampFile = dir / "clips.stamp";
  std::error_code ec;
  if (std::filesystem::exists(dir / "clips.json", ec) && ReadStamp(stampFile) == NUVEK_CLIPS_STAMP) return true;
  std::string tool = "clipsynth", folder = dir.string();
  char* argv[] = {tool.data(), folder.data(), nullptr};
  if (nuvek_clipsynth_main(2, argv) != 0) {
    std::fprintf(stderr, "nuvek: the sound clips could not be made in %s; the game goes on without sound.\n",
                 folder.c_str());
    return false;
  }
  std::ofstream(stampFile) << NUVEK_CLIPS_STAMP << "\n";
  SaveClipsToPage();
  return true;
}
#endif
