#pragma once
// The game's resource folders, as the executable finds them from the build: the shipped resources,
// then what the build generates (sound clips, music).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

inline void UseGameResources() {
  std::vector<std::string> roots = {NUVEK_SOURCE_RESOURCES};
  const std::string generated = (std::filesystem::path(NUVEK_BINARY_DIR) / "generated").string();
  if (std::filesystem::is_directory(generated)) roots.push_back(generated);
  engine::Assets::SetRoots(roots);
}
