#pragma once
// A particle system on a scene object (smoke, dust, sparks, exhaust): emits from its pose.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  ParticleSystem();
  /// Authored settings and live particles.
  ParticleEmitter emitter;
  bool playOnAwake = true;

  void Reflect(Reflector& r) override;
  void Play() { emitter.emitting = true; }
  void Stop() { emitter.emitting = false; }
  bool isEmitting() const { return emitter.emitting; }
  void SetRateOverTime(float r) { emitter.rateOverTime = r; }
  void SetStartColor(Color c) { emitter.startColor = c; }
  Color startColor() const { return emitter.startColor; }

  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;  ///< follows the transform and simulates
};

}  // namespace engine
