#pragma once
// A particle system on a scene object (smoke, dust, sparks, exhaust): emits from its pose.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ReflectTypes.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {

/// Ready-made looks of ParticleEmitter (its Apply…Preset functions).
enum class ParticlePreset { None, Smoke, Dust, Sparks, Exhaust };

class ParticleSystem : public Component {
 public:
  ParticleSystem();
  /// Authored settings and live particles.
  ParticleEmitter emitter;
  bool playOnAwake = true;  ///< emission starts each time the component becomes active and enabled
  /// Ready-made look applied before the other authored fields (which then adjust it).
  ParticlePreset preset = ParticlePreset::None;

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

NUVEK_ENUM(engine::ParticlePreset, "None", "Smoke", "Dust", "Sparks", "Exhaust");
NUVEK_ENUM(engine::ParticleSpace, "World", "Local");
NUVEK_ENUM(engine::ParticleShape, "Billboard", "Stretched");
NUVEK_ENUM(engine::ParticleBlend, "Alpha", "Additive");
