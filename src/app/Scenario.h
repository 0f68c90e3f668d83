#pragma once
// Scripted runs: a scenario sets up a scene, drives it with an input timeline and writes a JSON
// report of what it measured. They are the workload of tests, benchmarks and demos.
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/JsonReflect.h"

namespace engine {
class World;
class ScriptedInputBackend;
}

struct ScenarioContext {
  engine::World& world;
  const AppOptions& options;
  engine::Json report;  ///< filled by the scenario; "scenario", "vehicle", "simulated_s", "nan_seen" are added
  float simulatedSeconds = 0.0f;
  bool nanSeen = false;
  /// The scripted input timeline played into the input system, when the scenario sets one; its
  /// clock is simulatedSeconds.
  engine::ScriptedInputBackend* script = nullptr;
  /// Called after every frame (measurements, controllers that steer the script).
  std::function<void()> afterFrame;
  /// Set by the application when it draws: shows the frame (HUD, swap); null headless.
  std::function<void()> present;
  /// True when frames are drawn (a window, or --headless --offscreen).
  bool drawing = false;
  /// CPU seconds of the last world frame (update, late update, the renderer's submission).
  double lastFrameCpuSeconds = 0.0;
  /// Runs frames of 1/60 s (physics at its fixed step) for `seconds` of game time. Each frame:
  /// input frame start, the script, input update, then the world's frame.
  void Run(float seconds);
  /// Runs frames until `done` holds or `limitSeconds` pass; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, float limitSeconds);
  /// One frame as Run does it.
  void Step();
};

class Scenarios {
 public:
  using Fn = std::function<bool(ScenarioContext&)>;
  static bool Register(const std::string& name, Fn fn);
  static const Fn* Find(const std::string& name);
  static std::vector<std::string> Names();
};

#define NUVEK_SCENARIO(name, fn) static const bool nuvekScenario_##fn = Scenarios::Register(name, fn)
