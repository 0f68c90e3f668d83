#include "engine/render/ParticleSystem.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Each system gets its own random sequence, the same from run to run.
uint64_t NextSeed() {
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1);
}

void ApplyPreset(ParticlePreset preset, ParticleEmitter& e) {
  switch (preset) {
    case ParticlePreset::None: break;
    case ParticlePreset::Smoke: ParticleEmitter::ApplySmokePreset(e); break;
    case ParticlePreset::Dust: ParticleEmitter::ApplyDustPreset(e); break;
    case ParticlePreset::Sparks: ParticleEmitter::ApplySparksPreset(e); break;
    case ParticlePreset::Exhaust: ParticleEmitter::ApplyExhaustPreset(e); break;
  }
}
}  // namespace

ParticleSystem::ParticleSystem() : emitter(NextSeed()) { emitter.emitting = false; }

void ParticleSystem::Reflect(Reflector& r) {
  Component::Reflect(r);
  r.Field("playOnAwake", playOnAwake);
  // The preset comes first so that the fields after it can adjust the look.
  r.Field("preset", preset);
  if (r.IsReading()) ApplyPreset(preset, emitter);
  ParticleEmitter& e = emitter;
  r.Field("rateOverTime", e.rateOverTime);
  r.Field("startSpeed", e.startSpeed);
  r.Field("startSpeedRandom", e.startSpeedRandom);
  r.Field("startSize", e.startSize);
  r.Field("startSizeRandom", e.startSizeRandom);
  r.Field("startColor", e.startColor);
  r.Field("startLifetime", e.startLifetime);
  r.Field("lifetimeRandom", e.lifetimeRandom);
  r.Field("gravityModifier", e.gravityModifier);
  r.Field("drag", e.drag);
  r.Field("coneAngle", e.coneAngle);
  r.Field("coneRadius", e.coneRadius);
  r.Field("endSizeMultiplier", e.endSizeMultiplier);
  r.Field("endAlphaMultiplier", e.endAlphaMultiplier);
  r.Field("fadeInTime", e.fadeInTime);
  r.Field("rotationSpeed", e.rotationSpeed);
  r.Field("stretch", e.stretch);
  r.Field("maxParticles", e.maxParticles);
  r.Field("space", e.space);
  r.Field("shape", e.shape);
  r.Field("blend", e.blend);
  r.Field("texture", e.texture);
}

// Emission starts afresh at the object's pose, so world-space smoke does not streak from wherever
// the object was when it was last shown.
void ParticleSystem::OnEnable() {
  emitter.position = transform()->position();
  emitter.rotation = transform()->rotation();
  if (playOnAwake) Play();
  if (RenderSystem* rs = RenderSystem::Of(world())) rs->Add(this);
}

// A switched-off system stops emitting and its particles vanish with it.
void ParticleSystem::OnDisable() {
  Stop();
  emitter.Clear();
  if (World* w = world())
    if (RenderSystem* rs = w->GetSystem<RenderSystem>()) rs->Remove(this);
}

void ParticleSystem::OnLateFrame() {
  // An idle system needs no pose (reading it refreshes the object's whole chain of parents): the
  // pose is taken again in the frame that emission starts, before anything is emitted.
  if (emitter.Idle()) {
    emitter.Simulate(Time::deltaTime());
    return;
  }
  emitter.position = transform()->position();
  emitter.rotation = transform()->rotation();
  emitter.Simulate(Time::deltaTime());
}

NUVEK_REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
