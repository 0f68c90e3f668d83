/*
 * Turns the program's arguments into an AppOptions and holds the help text. ParseCommandLine walks
 * them once from left to right and writes straight into the caller's struct, so an option that
 * isn't given keeps its default and a repeated one keeps its last value. Numbers go through
 * ParseWhole, which checks the range before anything is stored. The first bad argument ends the
 * walk with a message in `error`, and the options before it stay set.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
                          terrain, nitrous, limiter, endurance, slalom, tour, upgrades, fuel,
                          drift, crash, touch, delivery, jobzone, garage)
  --vehicle NAME          vehicle of the scenario: sedan, coupe, truck, pickup or police (default sedan)
  --report FILE.json      where the scenario writes what it measured
  --screenshot FILE.png   render and save the last frame (of --scene with --frames, or of a drawn --scenario)
  --audio-out FILE.wav    write the sound a player would hear to a WAV file
  --size WxH              window size (default 1280x720)
  --fullscreen            fullscreen window
  --seed N                seed of the game's random numbers (default 12345)
  --quality N             graphics quality 0 (Low) to 3 (Ultra) for this run
  --dump FILE.json        at the end, write every object with its components' fields (a world dump)
  --verbose               print info messages of the log
)";
}

namespace {
// Largest --frames: an int holds the frame counter of the loop.
constexpr uint64_t kMaxFrames = INT32_MAX;
// Window sides in pixels: below 64 nothing can be read, above 16384 no GPU makes the surface.
constexpr uint64_t kMinSide = 64, kMaxSide = 16384;

// The whole text as a whole number in [min, max]: no sign, no spaces, no trailing text, no wrap.
bool ParseWhole(const std::string& option, const std::string& text, uint64_t min, uint64_t max, uint64_t& out,
                std::string& error) {
  // Checked before converting because strtoull would skip leading spaces, wrap a minus sign into a
  // huge number and ignore trailing text.
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // strtoull sets errno only on failure, so an old ERANGE would reject a good number. The range
  // test can't replace it: 18446744073709551616 comes back as the largest 64-bit value, which
  // --seed allows.
  errno = 0;
  const unsigned long long n = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
  if (!digits || errno == ERANGE || n < min || n > max) {
    error = option + " expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
            text + "\"";
    return false;
  }
  out = n;
  return true;
}
}  // namespace

const std::vector<std::string>& VehicleNames() {
  static const std::vector<std::string> names{"sedan", "coupe", "truck", "pickup", "police"};
  return names;
}

bool ParseCommandLine(int argc, char** argv, AppOptions& o, std::string& error) {
  // Takes the argument after the option as it stands, even if it begins with a dash. `i` is a
  // reference, so the loop then steps past the value instead of reading it as an option.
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
    // Help and version only set a flag and the walk goes on, so a bad argument after them still
    // fails the parse.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--offscreen") o.offscreen = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--scene") { if (!value(i, o.scene)) return false; }
    else if (a == "--scenario") { if (!value(i, o.scenario)) return false; }
    else if (a == "--report") { if (!value(i, o.report)) return false; }
    else if (a == "--vehicle") {
      if (!value(i, o.vehicle)) return false;
      const auto& names = VehicleNames();
      // The vehicle name is checked here against the fixed list, while scene and scenario names
      // are stored unchecked.
      if (std::find(names.begin(), names.end(), o.vehicle) == names.end()) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        error = "there is no vehicle \"" + o.vehicle + "\" (known: " + list + ")";
        return false;
      }
    }
    else if (a == "--screenshot") { if (!value(i, o.screenshot)) return false; }
    else if (a == "--audio-out") { if (!value(i, o.audioOut)) return false; }
    else if (a == "--data-dir") { if (!value(i, o.dataDir)) return false; }
    else if (a == "--dump") { if (!value(i, o.dump)) return false; }
    else if (a == "--frames") {
      uint64_t n = 0;
      // If the value is missing, || stops before ParseWhole, which keeps the "needs a value"
      // message. Zero is accepted, but -1 can't be typed, so running until quit means leaving the
      // option out.
      if (!value(i, v) || !ParseWhole(a, v, 0, kMaxFrames, n, error)) return false;
      o.frames = static_cast<int>(n);
    } else if (a == "--quality") {
      uint64_t n = 0;
      if (!value(i, v) || !ParseWhole(a, v, 0, 3, n, error)) return false;
      o.quality = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(i, v) || !ParseWhole(a, v, 0, UINT64_MAX, o.seed, error)) return false;
    } else if (a == "--size") {
      if (!value(i, v)) return false;
      // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves
      // "720x2" as the height, which ParseWhole rejects.
      const size_t x = v.find('x');
      uint64_t w = 0, h = 0;
      // Both sides are parsed into locals, so a good width with a bad height changes neither
      // option.
      if (x == std::string::npos || !ParseWhole("--size width", v.substr(0, x), kMinSide, kMaxSide, w, error) ||
          !ParseWhole("--size height", v.substr(x + 1), kMinSide, kMaxSide, h, error)) {
        // Only the missing x needs a message here, as ParseWhole has already named the side that
        // failed.
        if (x == std::string::npos) error = "--size expects WIDTHxHEIGHT, e.g. 1280x720, not \"" + v + "\"";
        return false;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  return true;
}
