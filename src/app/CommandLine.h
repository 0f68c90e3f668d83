#pragma once
// The command line of the game executable.
#include <cstdint>
#include <string>
#include <vector>

struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;   ///< no window, no sound device
  bool offscreen = false;  ///< with --headless: real drawing into an offscreen surface
  std::string scene;       ///< scene to start in
  int frames = -1;         ///< stop after this many frames (-1: run until quit)
  std::string scenario;    ///< scripted run by name
  std::string report;      ///< where a scenario writes its JSON report
  std::string vehicle = "sedan";
  std::string screenshot;  ///< write the last frame here as PNG
  std::string audioOut;    ///< write what a player would hear to this WAV file
  std::string dataDir;     ///< where the preference store lives
  std::string dump;        ///< write the world's objects and fields as JSON here when the run ends
  int width = 1280, height = 720;
  bool fullscreen = false;
  uint64_t seed = 12345;
  int quality = -1;        ///< graphics quality level 0..3 ("Low" .. "Ultra"); -1 keeps the game's own
  bool verbose = false;
};

/// Vehicles a run can drive (--vehicle).
const std::vector<std::string>& VehicleNames();

/// Parses argv; false with `error` set when an argument is unknown, lacks its value, or a number
/// is not a whole number within the option's range.
bool ParseCommandLine(int argc, char** argv, AppOptions& out, std::string& error);
std::string UsageText();
