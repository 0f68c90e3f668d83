#include "app/Scenario.h"

#include <map>

#include "engine/core/World.h"

namespace {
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

void ScenarioContext::Run(float seconds) {
  const float dt = 1.0f / 60.0f;
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) {
    world.Frame(dt);
    simulatedSeconds += dt;
  }
}
