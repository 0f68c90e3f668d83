#pragma once
// The roof light bar's flashing: the red and the blue half take turns, each lens glowing and its
// light shining while its turn lasts. Runs only while the bar is shown.
#include "engine/core/Component.h"

namespace engine {
class Light;
class MeshRenderer;
}  // namespace engine

class SirenLightBar : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> bar;  ///< the bar's renderer: slot 1 red lens, slot 2 blue lens
  engine::Ref<engine::Light> redLight;
  engine::Ref<engine::Light> blueLight;
  float flashesPerSecond = 1.5f;  ///< full red-and-blue cycles per second
  float lightIntensity = 3.0f;    ///< of the light whose turn it is

  /// 0 red, 1 blue: whose turn it is at game time `t`.
  int TurnAt(double t) const;

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void Light(int turn);
};
