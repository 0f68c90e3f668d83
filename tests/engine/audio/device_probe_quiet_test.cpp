// Opening the real sound device with OpenAL sent to ALSA, as on a machine without a sound card:
// whatever happens, stderr carries at most the game's own one-line warning, none of the sound
// libraries' own diagnostics. ctest runs each test in its own process, so this one is the first to
// start OpenAL here and can still choose its backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "support/Scratch.h"

namespace {

// Runs `body` with stderr going to `path`; returns the lines written.
template <class Body>
std::vector<std::string> StderrLinesOf(const std::string& path, Body body) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  FILE* file = std::fopen(path.c_str(), "w");
  if (saved < 0 || !file) return {"cannot redirect stderr"};
  ::dup2(::fileno(file), 2);
  body();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(file);
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(AudioDeviceProbe, ALackingDeviceSaysSoInOneLineOfOurOwn) {
  ::setenv("ALSOFT_DRIVERS", "alsa", 1);
  ::unsetenv("ALSOFT_LOGLEVEL");
  engine::Log::SetEcho(true);
  bool opened = false;
  const std::vector<std::string> lines = StderrLinesOf(ScratchPath("probe_stderr.txt"), [&] {
    opened = engine::AudioDevice::Init(engine::AudioOutputMode::Real());
    engine::AudioDevice::Shutdown();
  });
  engine::Log::SetEcho(false);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  // With a sound card the device opens and nothing is said; without, one warning of the game's.
  EXPECT_LE(lines.size(), opened ? 0u : 1u) << all;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("ALSA lib"), std::string::npos) << all;
    EXPECT_EQ(l.find("AL lib"), std::string::npos) << all;
  }
  if (!opened) {
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_NE(lines[0].find("the game runs without sound"), std::string::npos) << all;
  }
}
