/*
 * Gathers the resource folders that exist, in search order, each listed once.
 */
#include "app/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> ResourceRoots(const char* argv0) {
  std::vector<std::string> roots;
  auto add = [&roots](const fs::path& p) {
    std::error_code ec;
    if (!fs::is_directory(p, ec)) return;
    // The canonical form lets two spellings of one folder compare equal, so it keeps its earliest
    // place.
    const std::string s = fs::weakly_canonical(p, ec).string();
    for (const auto& r : roots)
      if (r == s) return;
    roots.push_back(s);
  };
  if (const char* env = std::getenv("NUVEK_RESOURCES"); env && *env) add(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc link, argv0 is resolved against the working directory.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  const fs::path dir = exe.parent_path();
  add(dir / "resources");
  add(dir.parent_path() / "resources");
  add(NUVEK_SOURCE_RESOURCES);
  add(dir / "generated");
  add(dir.parent_path() / "generated");
  add(fs::path(NUVEK_BINARY_DIR) / "generated");
  return roots;
}
