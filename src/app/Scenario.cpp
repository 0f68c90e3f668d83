/*
 * Keeps the scenarios in a table by name and runs them in frames of fixed length. NUVEK_SCENARIO
 * fills the table during static initialisation, and Run and RunUntil both advance the world
 * through Step.
 */
#include "app/Scenario.h"

#include <chrono>
#include <map>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputBackend.h"

namespace {
// Built on first use, so registrations from other files work in whatever order their initialisers
// run.
std::map<std::string, Scenarios::Fn>& Table() {
  static std::map<std::string, Scenarios::Fn> t;
  return t;
}
}  // namespace

bool Scenarios::Register(const std::string& name, Fn fn) {
  Table()[name] = std::move(fn);
  return true;
}

const Scenarios::Fn* Scenarios::Find(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> Scenarios::Names() {
  std::vector<std::string> out;
  for (const auto& [n, f] : Table()) out.push_back(n);
  return out;
}

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

void ScenarioContext::Step() {
  engine::Input::BeginFrame();
  if (script) script->Advance(simulatedSeconds);
  engine::Input::Update(kFrame);
  const auto start = std::chrono::steady_clock::now();
  world.Frame(kFrame);
  lastFrameCpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  simulatedSeconds += kFrame;
  if (present) present();
  if (afterFrame) afterFrame();
}

void ScenarioContext::Run(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6.
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) Step();
}

bool ScenarioContext::RunUntil(const std::function<bool()>& done, float limitSeconds) {
  const int frames = static_cast<int>(limitSeconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step();
  }
  // Tested once more, so a condition met by the last frame still counts.
  return done();
}
