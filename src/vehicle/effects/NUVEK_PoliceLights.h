#pragma once
// A police vehicle's flashing lights: while the siren is on, the red lights flash in even seconds
// and the blue in odd ones, each flash one 50 ms tick of every three; every change fades quickly
// (a fiftieth of a second), so the flashes are hard but not single-frame pops.
#include <vector>

#include "engine/core/ReflectTypes.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Light;
class MeshRenderer;
}  // namespace engine

class NUVEK_PoliceLights : public NUVEK_Component {
 public:
  enum class SirenMode { Off = 0, On = 1 };

  // --- authored -------------------------------------------------------------------------------
  SirenMode sirenMode = SirenMode::Off;
  std::vector<engine::Ref<engine::Light>> redLights;
  std::vector<engine::Ref<engine::Light>> blueLights;
  /// The intensity a flash heads for (1 by default). Our lights are dimmer at 1 than the road
  /// needs at night, so a vehicle may ask for more; the pattern and the fades stay the same.
  float flashIntensity = 1.0f;
  /// Optional: the light bar whose red and blue lens slots glow as bright as the first red and
  /// the first blue light shine (a lens of its own would flash to another beat).
  engine::Ref<engine::MeshRenderer> lensRenderer;
  int redLensSlot = -1;   ///< material slot of the red lens, -1 none
  int blueLensSlot = -1;  ///< material slot of the blue lens, -1 none

  void SetSiren(bool state) { sirenMode = state ? SirenMode::On : SirenMode::Off; }
  /// One frame of `dt` seconds at game time `time` (what the frame hook does).
  void Step(double time, float dt);
  /// Vehicle reset: the mode is authored and the lights fade by themselves.
  void Reload() {}

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;

 private:
  void GlowLenses();
};

NUVEK_ENUM(NUVEK_PoliceLights::SirenMode, "Off", "On");
