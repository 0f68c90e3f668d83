#pragma once
// One exhaust pipe: smoke that thickens with the throttle while the car stands or crawls, a pop
// flame (with its light and the lens flare of the pipe) on the overrun and while nitrous burns.
// Its `popping` flag is what the exhaust-pop sound follows.
#include "engine/math/Color.h"
#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class LensFlare;
class Light;
class ParticleSystem;
}  // namespace engine

class NUVEK_Exhaust : public NUVEK_Component {
 public:
  // --- authored -------------------------------------------------------------------------------
  bool flameOnCutOff = false;  ///< pops when the throttle closes at high engine speed

  // --- run-time state (found at start) --------------------------------------------------------
  engine::Ref<engine::ParticleSystem> particle;  ///< the smoke emitter on this object

  // --- authored -------------------------------------------------------------------------------
  engine::Ref<engine::ParticleSystem> flame;  ///< the pop-flame emitter

  // --- run-time state (found at start) --------------------------------------------------------
  engine::Ref<engine::Light> flameLight;        ///< the light under the flame emitter
  engine::Ref<engine::LensFlare> lensFlare;     ///< the lens flare under the exhaust

  // --- authored -------------------------------------------------------------------------------
  float flareBrightness = 1.0f;  ///< base brightness of the lens flare

  // --- run-time state -------------------------------------------------------------------------
  float finalFlareBrightness = 0.0f;  ///< latest flare brightness worked out
  float flameTime = 0.0f;             ///< s the current overrun pop has lasted

  // --- authored -------------------------------------------------------------------------------
  engine::Color flameColor{1, 0, 0, 1};       ///< ordinary pops
  engine::Color boostFlameColor{0, 0, 1, 1};  ///< while nitrous is pressed
  float minEmission = 5.0f, maxEmission = 20.0f;  ///< smoke particles per second
  float minSize = 1.0f, maxSize = 4.0f;           ///< smoke start size
  float minSpeed = 0.1f, maxSpeed = 1.0f;         ///< smoke start speed

  // --- run-time state -------------------------------------------------------------------------
  bool popping = false;  ///< a pop flame is showing

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;
  /// Clears the run-time state.
  void Reload() {}

 private:
  void Smoke(bool engineRunning, float speed, float throttle);
  void Flame(bool engineRunning, float engineRPM, float throttle, float nos);
  void LensFlare();
  void SetSmoke(bool on);
  void SetFlame(bool on);
};
