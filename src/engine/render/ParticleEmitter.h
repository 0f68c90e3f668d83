#pragma once
// CPU particle system: emits from a cone, moves particles under gravity and drag, fades and grows
// them over their life. The renderer draws them as camera-facing (or velocity-stretched) sprites.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Bounds.h"

namespace engine {

class Texture;

/// Where particles live once emitted.
enum class ParticleSpace {
  World,  ///< they stay where they were emitted when the emitter moves (smoke, dust)
  Local,  ///< they move with the emitter
};

/// How each particle is drawn.
enum class ParticleShape {
  Billboard,  ///< square facing the camera
  Stretched,  ///< stretched along its velocity (sparks)
};

enum class ParticleBlend {
  Alpha,     ///< smoke, dust
  Additive,  ///< sparks, flames
};

class ParticleEmitter {
 public:
  /// One live particle.
  struct Particle {
    Vector3 position;   ///< m, world (or local to the emitter in Local space)
    Vector3 velocity;   ///< m/s
    float age = 0;      ///< s
    float lifetime = 1; ///< s
    float size = 1;     ///< m, at birth
    float rotation = 0; ///< degrees
    float spin = 0;     ///< degrees per second
  };

 private:
  // First in the object, beside `emitting` and `rateOverTime` below: an idle emitter's step
  // reads these alone, so one cache line tells it that it has nothing to do.
  std::vector<Particle> particles_;
  float emitDebt_ = 0.0f;  // fractional particles owed by the rate

 public:
  // --- authored settings ----------------------------------------------------------------------
  bool emitting = true;                 ///< emission on / off; live particles finish their life either way
  float rateOverTime = 10.0f;           ///< particles per second while emitting
  float startSpeed = 2.0f;              ///< m/s along the emission direction
  float startSpeedRandom = 0.2f;        ///< ± fraction of the start speed
  float startSize = 0.5f;               ///< m, sprite width at birth
  float startSizeRandom = 0.2f;         ///< ± fraction of the start size
  Color startColor = Color::white();    ///< tint and opacity at birth
  float startLifetime = 2.0f;           ///< s
  float lifetimeRandom = 0.2f;          ///< ± fraction of the lifetime
  float gravityModifier = 0.0f;         ///< × 9.81 m/s² downward (negative rises, like hot smoke)
  float drag = 0.0f;                    ///< 1/s, share of the velocity lost per second
  float coneAngle = 15.0f;              ///< degrees, half angle of the emission cone around +z of the emitter
  float coneRadius = 0.05f;             ///< m, radius of the cone's base
  float endSizeMultiplier = 2.0f;       ///< size at death as a multiple of the start size
  float endAlphaMultiplier = 0.0f;      ///< opacity at death as a multiple of the start opacity
  float fadeInTime = 0.1f;              ///< fraction of the life spent fading in
  float rotationSpeed = 30.0f;          ///< degrees per second, random sign, sprite spin
  float stretch = 0.05f;                ///< s, Stretched sprites are as long as velocity × this
  int maxParticles = 500;               ///< live particles at most
  ParticleSpace space = ParticleSpace::World;
  ParticleShape shape = ParticleShape::Billboard;
  ParticleBlend blend = ParticleBlend::Alpha;
  std::shared_ptr<Texture> texture;     ///< sprite; none = soft disc
  Vector3 inheritedVelocity;            ///< m/s, world, added to new particles (the car's speed)

  // --- pose of the emitter, set each frame by its owner ----------------------------------------
  Vector3 position;                     ///< m, world
  Quaternion rotation;                  ///< world; particles leave along its +z

  explicit ParticleEmitter(uint64_t seed = 1) : random_(seed) {}

  /// Moves and ages every particle by dt, then emits what the rate asks for. dt in seconds.
  void Simulate(float dt);
  /// Emits `count` particles at once (bursts), regardless of `emitting`.
  void Emit(int count);
  /// Removes every particle.
  void Clear();
  /// Nothing alive and nothing to emit: a step changes nothing but the emission debt.
  bool Idle() const { return particles_.empty() && (!emitting || rateOverTime <= 0.0f); }

  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  /// Drawn size (m) and colour of a particle now.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  /// World position of a particle.
  Vector3 WorldPosition(const Particle& p) const;
  /// World velocity of a particle.
  Vector3 WorldVelocity(const Particle& p) const;
  /// Box around the live particles (world), empty box at the emitter when there are none.
  Bounds bounds() const;

  /// Ready-made looks for the game's effects.
  static void ApplySmokePreset(ParticleEmitter& e);
  static void ApplyDustPreset(ParticleEmitter& e);
  static void ApplySparksPreset(ParticleEmitter& e);
  static void ApplyExhaustPreset(ParticleEmitter& e);

 private:
  void EmitOne();
  Random random_;
};

}  // namespace engine
