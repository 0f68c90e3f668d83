#include "app/CommandLine.h"

#include <cstdlib>

std::string UsageText() {
  return R"(Usage: nuvek [options]

With no options the game opens in a window.

  --help                  show this text and exit
  --version               print the version and exit
  --data-dir DIR          where the saved progress lives (default: $XDG_DATA_HOME/nuvek)
  --scene NAME            start in the scene NAME (e.g. "Test Track")
  --frames N              stop after N frames
  --headless              no window and no sound device (tests, scripted runs)
  --offscreen             with --headless: draw for real into an offscreen surface
  --scenario NAME         play a scripted scenario and exit (accel, brake, skidpad, handbrake,
                          terrain, nitrous, limiter, slalom, tour)
  --vehicle NAME          vehicle of the scenario: sedan, coupe, truck, pickup or police (default sedan)
  --report FILE.json      where the scenario writes what it measured
  --screenshot FILE.png   render and save the last frame (of --scene with --frames, or of a drawn --scenario)
  --audio-out FILE.wav    write the sound a player would hear to a WAV file
  --size WxH              window size (default 1280x720)
  --fullscreen            fullscreen window
  --seed N                seed of the game's random numbers (default 12345)
  --dump FILE.json        at the end, write every object with its components' fields (a world dump)
  --verbose               print info messages of the log
)";
}

bool ParseCommandLine(int argc, char** argv, AppOptions& o, std::string& error) {
  auto value = [&](int& i, std::string& out) {
    if (i + 1 >= argc) {
      error = std::string(argv[i]) + " needs a value";
      return false;
    }
    out = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--offscreen") o.offscreen = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--scene") { if (!value(i, o.scene)) return false; }
    else if (a == "--scenario") { if (!value(i, o.scenario)) return false; }
    else if (a == "--report") { if (!value(i, o.report)) return false; }
    else if (a == "--vehicle") { if (!value(i, o.vehicle)) return false; }
    else if (a == "--screenshot") { if (!value(i, o.screenshot)) return false; }
    else if (a == "--audio-out") { if (!value(i, o.audioOut)) return false; }
    else if (a == "--data-dir") { if (!value(i, o.dataDir)) return false; }
    else if (a == "--dump") { if (!value(i, o.dump)) return false; }
    else if (a == "--frames" || a == "--seed" || a == "--size") {
      if (!value(i, v)) return false;
      char* end = nullptr;
      if (a == "--size") {
        const long w = std::strtol(v.c_str(), &end, 10);
        const long h = (end && *end == 'x') ? std::strtol(end + 1, &end, 10) : 0;
        if (w < 64 || h < 64 || (end && *end)) {
          error = "--size expects WIDTHxHEIGHT, e.g. 1280x720";
          return false;
        }
        o.width = static_cast<int>(w);
        o.height = static_cast<int>(h);
        continue;
      }
      const long long n = std::strtoll(v.c_str(), &end, 10);
      if (!end || *end || n < 0) {
        error = a + " expects a whole number, not \"" + v + "\"";
        return false;
      }
      if (a == "--frames") o.frames = static_cast<int>(n);
      else o.seed = static_cast<uint64_t>(n);
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  return true;
}
