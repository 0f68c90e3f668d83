// The CPU particle simulation: emission, ageing, gravity, cone, limits.
#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"

namespace engine {

namespace {
// Steps emitters through time by hand and checks how many particles live, where they are and how
// they look. Random spread is set to zero where an exact value is expected. Settings that shape a
// new particle are made before Emit, and emission is switched off where a test follows a single
// particle.
void Simulate(ParticleEmitter& e, float seconds, float dt = 0.02f) {
  // The small margin stops rounding in the summed time from adding a step: one second at 0.02 is
  // meant to be 50 steps.
  for (float t = 0; t < seconds - 1e-4f; t += dt) e.Simulate(dt);
}
}  // namespace

TEST(ParticleEmitter, EmitsAtItsRateAndStopsWhenSwitchedOff) {
  ParticleEmitter e;
  e.rateOverTime = 50;
  e.startLifetime = 10;
  e.lifetimeRandom = 0;
  Simulate(e, 1.0f);
  EXPECT_NEAR(e.particleCount(), 50, 1);
  e.emitting = false;
  Simulate(e, 1.0f);
  EXPECT_NEAR(e.particleCount(), 50, 1) << "live particles finish their life";
  e.startLifetime = 0.5f;
  e.emitting = true;
  // No new particles are born from here on. Those alive are one to two seconds old, so ten more
  // seconds take them past their ten-second life.
  e.rateOverTime = 0;
  Simulate(e, 10.0f);
  EXPECT_EQ(e.particleCount(), 0) << "all aged out";
}

// The rate asks for 1000 particles in the second, and the limit holds for both timed emission and
// direct Emit calls.
TEST(ParticleEmitter, NeverHoldsMoreThanItsLimit) {
  ParticleEmitter e;
  e.rateOverTime = 1000;
  e.startLifetime = 5;
  e.maxParticles = 40;
  Simulate(e, 1.0f);
  EXPECT_EQ(e.particleCount(), 40);
  e.Emit(10);
  EXPECT_EQ(e.particleCount(), 40);
}

TEST(ParticleEmitter, LeavesInsideTheConeAndFallsUnderGravity) {
  ParticleEmitter e(5);
  e.coneAngle = 20;
  e.coneRadius = 0;
  e.startSpeed = 10;
  e.startSpeedRandom = 0;
  e.rotation = Quaternion::Euler(0, 90, 0);  // +z of the emitter is world +x
  e.position = {1, 2, 3};
  e.Emit(200);
  for (const auto& p : e.particles()) {
    EXPECT_LE(Vector3::Angle(p.velocity, Vector3::right()), 20.0f + 1e-3f);
    EXPECT_NEAR(p.velocity.magnitude(), 10.0f, 1e-3f);
    EXPECT_EQ(p.position, Vector3(1, 2, 3));
  }
  e.emitting = false;
  e.gravityModifier = 1;
  e.startLifetime = 10;
  // Removes the 200 earlier particles, so that index 0 below is the new one.
  e.Clear();
  e.coneAngle = 0;
  e.Emit(1);
  e.Simulate(0.5f);
  const auto& p = e.particles()[0];
  // Half a second of gravity gives -4.905, while the speed of 10 along x carries the particle from
  // 1 to 6.
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
  EXPECT_NEAR(p.position.x, 1 + 10 * 0.5f, 1e-3f);
}

TEST(ParticleEmitter, GrowsAndFadesOverItsLife) {
  ParticleEmitter e;
  e.startSize = 1;
  e.startSizeRandom = 0;
  e.startLifetime = 2;
  e.lifetimeRandom = 0;
  e.endSizeMultiplier = 3;
  e.endAlphaMultiplier = 0;
  // A fade-in would also change the alpha and spoil the sum below.
  e.fadeInTime = 0;
  e.startColor = Color(1, 1, 1, 0.8f);
  e.emitting = false;
  e.Emit(1);
  e.Simulate(1.0f);
  const auto& p = e.particles()[0];
  // Halfway through its two seconds the size is midway between 1 and 3, and the alpha midway
  // between 0.8 and 0.
  EXPECT_NEAR(e.SizeOf(p), 2.0f, 1e-4f);
  EXPECT_NEAR(e.ColorOf(p).a, 0.4f, 1e-4f);
  EXPECT_TRUE(e.bounds().Contains(e.WorldPosition(p)));
}

TEST(ParticleEmitter, LocalParticlesMoveWithTheEmitter) {
  ParticleEmitter e;
  e.space = ParticleSpace::Local;
  e.startSpeed = 0;
  e.startLifetime = 10;
  e.coneRadius = 0;
  e.emitting = false;
  e.Emit(1);
  // Moved after the particle was born: a local particle keeps its offset of zero and so appears at
  // the new place.
  e.position = {5, 0, 0};
  EXPECT_EQ(e.WorldPosition(e.particles()[0]), Vector3(5, 0, 0));
}

}  // namespace engine
