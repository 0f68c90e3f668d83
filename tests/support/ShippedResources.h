#pragma once
// Points the asset folders at the shipped resources (and the build's generated clips), as the
// game has them, for tests that load the real scenes and templates.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

inline void UseShippedResources() {
  std::vector<std::string> roots;
  if (const char* env = std::getenv("NUVEK_RESOURCES"); env && *env) roots.push_back(env);
  roots.push_back(NUVEK_SOURCE_RESOURCES);
  roots.push_back(std::string(NUVEK_BINARY_DIR) + "/generated");
  engine::Assets::SetRoots(roots);
}
