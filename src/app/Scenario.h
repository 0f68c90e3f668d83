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
}

struct ScenarioContext {
  engine::World& world;
  const AppOptions& options;
  engine::Json report;  ///< filled by the scenario; "scenario", "vehicle", "simulated_s", "nan_seen" are added
  float simulatedSeconds = 0.0f;
  bool nanSeen = false;
  /// Runs frames of 1/60 s (physics at its fixed step) for `seconds` of game time.
  void Run(float seconds);
};

class Scenarios {
 public:
  using Fn = std::function<bool(ScenarioContext&)>;
  static bool Register(const std::string& name, Fn fn);
  static const Fn* Find(const std::string& name);
  static std::vector<std::string> Names();
};

#define NUVEK_SCENARIO(name, fn) static const bool nuvekScenario_##fn = Scenarios::Register(name, fn)
