#pragma once
// A police vehicle's flashing lights: while the siren is on, the red lights flash in even seconds
// and the blue in odd ones, each flash one 50 ms tick of every three; every change fades quickly
// (a fiftieth of a second), so the flashes are hard but not single-frame pops.
#include <vector>

#include "engine/core/ReflectTypes.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Light;
}

class NUVEK_PoliceLights : public NUVEK_Component {
 public:
  enum class SirenMode { Off = 0, On = 1 };

  // --- authored -------------------------------------------------------------------------------
  SirenMode sirenMode = SirenMode::Off;
  std::vector<engine::Ref<engine::Light>> redLights;
  std::vector<engine::Ref<engine::Light>> blueLights;

  void SetSiren(bool state) { sirenMode = state ? SirenMode::On : SirenMode::Off; }
  /// One frame of `dt` seconds at game time `time` (what the frame hook does).
  void Step(double time, float dt);
  /// Vehicle reset: the mode is authored and the lights fade by themselves.
  void Reload() {}

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
};

NUVEK_ENUM(NUVEK_PoliceLights::SirenMode, "Off", "On");
