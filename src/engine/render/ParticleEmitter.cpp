/*
 * Simulates particles on the CPU. Simulate ages and moves the live ones, then turns the emission
 * rate into whole particles through EmitOne, which Emit also uses for bursts. Stored positions and
 * velocities are in world or emitter axes according to `space`: EmitOne converts on the way in,
 * WorldPosition and WorldVelocity on the way out, so changing `space` reinterprets particles
 * already alive. Size and colour are not stored per step but worked out from age and the current
 * settings, which the presets at the end fill in.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // m/s²
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0.0f) return;
  if (Idle()) {  // nothing to move and nothing owed (most of a parked car's systems, every frame)
    // Drops the fraction, so emission that resumes later starts counting from zero.
    emitDebt_ = 0.0f;
    return;
  }
  // Age and move; dead particles leave by swapping with the last one.
  const float damping = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
  const Vector3 gravity = Vector3(0.0f, -kGravity * gravityModifier, 0.0f) * dt;
  // Local velocities are in the emitter's axes, so world down has to be turned into them, using
  // the rotation of this step.
  const Vector3 localGravity = space == ParticleSpace::Local ? Quaternion::Inverse(rotation) * gravity : gravity;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays where it is, because the particle moved into this place has not been stepped yet.
      // The order of particles is therefore not kept.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes first, so the move below already uses the new one. Exponential damping does
    // not depend on how time is cut up: drag 0.8 over 0.5 s leaves exp(−0.4), about 0.67, in one
    // step or two.
    p.velocity = (p.velocity + localGravity) * damping;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  if (!emitting || rateOverTime <= 0.0f) {
    emitDebt_ = 0.0f;
    return;
  }
  // The fraction carries over between steps: 25 per second at 0.05 s owes 1.25, emits 1 and keeps
  // 0.25, so the fourth step emits 2. The debt is spent even when the particle limit refuses the
  // new ones, so a full emitter builds up no backlog. New particles come after the move loop and
  // first move in the next step.
  emitDebt_ += rateOverTime * dt;
  const int count = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(count);
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEmitter::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEmitter::Clear() {
  particles_.clear();
  emitDebt_ = 0.0f;
}

void ParticleEmitter::EmitOne() {
  // At the limit the new particle is dropped; live ones are not replaced.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // Direction inside the cone around +z, start point on the cone's base disc.
  const float angle = coneAngle * Mathf::Deg2Rad * std::sqrt(random_.Value());
  const float around = random_.Range(0.0f, 2.0f * Mathf::PI);
  // `around` serves both the direction and the start point, so a particle leans towards the side
  // of the disc it starts on and the paths spread outward.
  const Vector3 dirLocal(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
  // The square root spreads starts evenly over the disc's area: a random value of 0.25 lands at
  // half the radius, and the disc inside that holds a quarter of the area.
  const float r = coneRadius * std::sqrt(random_.Value());
  const Vector3 startLocal(r * std::cos(around), r * std::sin(around), 0.0f);
  const float speed = startSpeed * (1.0f + random_.Range(-startSpeedRandom, startSpeedRandom));

  Particle p;
  if (space == ParticleSpace::World) {
    p.position = position + rotation * startLocal;
    p.velocity = rotation * dirLocal * speed + inheritedVelocity;
  } else {
    p.position = startLocal;
    // inheritedVelocity is a world vector, so it is turned into the emitter's axes here.
    p.velocity = dirLocal * speed + Quaternion::Inverse(rotation) * inheritedVelocity;
  }
  // The floor keeps the lifetime above zero, since SizeOf and ColorOf divide by it.
  p.lifetime = std::max(0.01f, startLifetime * (1.0f + random_.Range(-lifetimeRandom, lifetimeRandom)));
  p.size = std::max(0.0f, startSize * (1.0f + random_.Range(-startSizeRandom, startSizeRandom)));
  p.rotation = random_.Range(0.0f, 360.0f);
  p.spin = rotationSpeed * (random_.Value() < 0.5f ? -1.0f : 1.0f) * random_.Range(0.5f, 1.0f);
  particles_.push_back(p);
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // Linear from 1 at birth to the end multiplier: with 5, a particle halfway through its life is 3
  // times its start size.
  return p.size * (1.0f + (endSizeMultiplier - 1.0f) * t);
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  float alpha = 1.0f + (endAlphaMultiplier - 1.0f) * t;
  // Fading in multiplies the fade towards the end value: with fadeInTime 0.1 and an end of 0, t =
  // 0.05 gives 0.95 × 0.5 = 0.475.
  if (fadeInTime > 0.0f && t < fadeInTime) alpha *= t / fadeInTime;
  Color c = startColor;
  c.a *= std::max(0.0f, alpha);
  return c;
}

Vector3 ParticleEmitter::WorldPosition(const Particle& p) const {
  return space == ParticleSpace::World ? p.position : position + rotation * p.position;
}

Vector3 ParticleEmitter::WorldVelocity(const Particle& p) const {
  return space == ParticleSpace::World ? p.velocity : rotation * p.velocity;
}

Bounds ParticleEmitter::bounds() const {
  if (particles_.empty()) return Bounds(position, Vector3::zero());
  Vector3 lo = WorldPosition(particles_[0]), hi = lo;
  float biggest = 0.0f;
  for (const Particle& p : particles_) {
    const Vector3 w = WorldPosition(p);
    lo = Vector3::Min(lo, w);
    hi = Vector3::Max(hi, w);
    biggest = std::max(biggest, SizeOf(p));
  }
  Bounds b = Bounds::FromMinMax(lo, hi);
  // The box so far holds only the sprites' centres, so it grows by the largest drawn size.
  b.Expand(biggest);
  return b;
}

// Each preset writes only the settings it lists. Others, such as space, maxParticles and texture,
// keep their earlier values, so the look also depends on what the emitter held before.
void ParticleEmitter::ApplySmokePreset(ParticleEmitter& e) {
  e.rateOverTime = 25.0f;
  e.startSpeed = 1.2f;
  e.startSize = 0.6f;
  e.startColor = Color(0.85f, 0.85f, 0.85f, 0.55f);
  e.startLifetime = 2.5f;
  // Negative gravity lifts the smoke at 0.04 × 9.81, about 0.39 m/s², before drag.
  e.gravityModifier = -0.04f;
  e.drag = 0.8f;
  e.coneAngle = 25.0f;
  e.coneRadius = 0.15f;
  e.endSizeMultiplier = 5.0f;
  e.endAlphaMultiplier = 0.0f;
  e.fadeInTime = 0.08f;
  e.rotationSpeed = 40.0f;
  e.shape = ParticleShape::Billboard;
  e.blend = ParticleBlend::Alpha;
}

void ParticleEmitter::ApplyDustPreset(ParticleEmitter& e) {
  e.rateOverTime = 20.0f;
  e.startSpeed = 1.5f;
  e.startSize = 0.8f;
  e.startColor = Color(0.62f, 0.52f, 0.38f, 0.45f);
  e.startLifetime = 2.0f;
  e.gravityModifier = 0.02f;
  e.drag = 1.2f;
  e.coneAngle = 40.0f;
  e.coneRadius = 0.3f;
  e.endSizeMultiplier = 4.0f;
  e.endAlphaMultiplier = 0.0f;
  e.fadeInTime = 0.1f;
  e.rotationSpeed = 20.0f;
  e.shape = ParticleShape::Billboard;
  e.blend = ParticleBlend::Alpha;
}

void ParticleEmitter::ApplySparksPreset(ParticleEmitter& e) {
  e.rateOverTime = 60.0f;
  e.startSpeed = 6.0f;
  e.startSpeedRandom = 0.5f;
  e.startSize = 0.03f;
  e.startColor = Color(1.0f, 0.75f, 0.35f, 1.0f);
  e.startLifetime = 0.5f;
  e.lifetimeRandom = 0.5f;
  e.gravityModifier = 1.0f;
  e.drag = 0.5f;
  e.coneAngle = 35.0f;
  e.coneRadius = 0.02f;
  e.endSizeMultiplier = 0.5f;
  e.endAlphaMultiplier = 0.2f;
  e.fadeInTime = 0.0f;
  e.rotationSpeed = 0.0f;
  // At the start speed of 6 m/s a spark is 6 × 0.04 = 0.24 m long, against a width of 0.03 m.
  e.stretch = 0.04f;
  e.shape = ParticleShape::Stretched;
  e.blend = ParticleBlend::Additive;
}

void ParticleEmitter::ApplyExhaustPreset(ParticleEmitter& e) {
  e.rateOverTime = 30.0f;
  e.startSpeed = 1.5f;
  e.startSize = 0.12f;
  e.startColor = Color(0.55f, 0.55f, 0.58f, 0.25f);
  e.startLifetime = 1.2f;
  e.gravityModifier = -0.05f;
  e.drag = 1.5f;
  e.coneAngle = 10.0f;
  e.coneRadius = 0.03f;
  // A puff of 0.12 m at birth reaches 0.72 m by the end of its life.
  e.endSizeMultiplier = 6.0f;
  e.endAlphaMultiplier = 0.0f;
  e.fadeInTime = 0.05f;
  e.rotationSpeed = 60.0f;
  e.shape = ParticleShape::Billboard;
  e.blend = ParticleBlend::Alpha;
}

}  // namespace engine
