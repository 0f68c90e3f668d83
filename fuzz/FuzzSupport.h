#pragma once
// Shared set-up of the fuzz targets: a resource folder of this process alone (on a memory file
// system where there is one) that holds the one file a target feeds to a loader, and a silent log
// that forgets what it captured after every input (ten million inputs would fill memory).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"

namespace fuzz {

inline const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const auto dir = base / ("nuvek_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    engine::Log::SetEcho(false);
    engine::Assets::SetRoots({dir.string()});
    return dir;
  }();
  return root;
}

/// Writes the input as the resource file `rel` ("Fuzz.json", "scenes/Fuzz.json").
inline void WriteResource(const std::string& rel, const uint8_t* data, size_t size) {
  std::ofstream(Root() / rel, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

/// After each input: loaded assets and captured log lines are dropped.
inline void Forget() {
  engine::Assets::Clear();
  engine::Log::ClearCaptured();
}

}  // namespace fuzz
