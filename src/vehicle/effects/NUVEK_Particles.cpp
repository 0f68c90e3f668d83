/*
 * Makes and drives the particle emitters at a vehicle's tyres. OnStart copies each ground's
 * template under each wheel with emission off; OnFrame compares a wheel's slip with its ground's
 * threshold and lets only the matching copy emit. The two share wheelEmitters, whose inner lists
 * follow the order of the ground materials.
 */
#include "vehicle/effects/NUVEK_Particles.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

void NUVEK_Particles::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("maxRate", maxRate);
  r.Field("fullSlide", fullSlide);
}

void NUVEK_Particles::OnStart() {
  NUVEK_Component::OnStart();
  NUVEK_CarController* controller = CarController();
  const NUVEK_GroundMaterials* grounds = NUVEKGroundMaterials();
  engine::World* w = world();
  if (!controller || !grounds || !w) return;
  // Clearing first keeps a repeated start from listing a wheel twice.
  wheelEmitters.clear();
  for (const auto& ref : controller->AllWheelColliders()) {
    NUVEK_WheelCollider* wheel = ref.get();
    if (!wheel) continue;
    WheelEmitters e;
    e.wheel = wheel;
    for (const GroundMaterialFrictions& g : grounds->frictions) {
      engine::ParticleSystem* ps = nullptr;
      if (const engine::GameObject* tmpl = g.groundParticles.get()) {
        // At the bottom of the tyre, behind the contact patch; the particles stay in the world.
        engine::GameObject* copy = w->Instantiate(tmpl, wheel->transform());
        // With radius 0.35 and suspension distance 0.2 the copy sits 0.45 below the wheel's
        // origin.
        if (engine::WheelCollider* wc = wheel->WheelCollider())
          copy->transform()->SetLocalPosition({0.0f, -wc->radius - wc->suspensionDistance * 0.5f, 0.0f});
        ps = copy->GetComponent<engine::ParticleSystem>();
        if (ps) ps->emitter.emitting = false;
      }
      // A null entry is stored as well, because OnFrame compares the position in this list with
      // the wheel's groundIndex; skipping one would shift every later ground.
      e.perGround.emplace_back(ps);
    }
    wheelEmitters.push_back(std::move(e));
  }
}

void NUVEK_Particles::OnFrame() {
  NUVEK_CarController* controller = CarController();
  engine::Rigidbody* body = controller ? controller->Rigid() : nullptr;
  const engine::Vector3 velocity = body ? body->velocity() : engine::Vector3::zero();
  for (WheelEmitters& e : wheelEmitters) {
    NUVEK_WheelCollider* wheel = e.wheel.get();
    if (!wheel) continue;
    const float slide = wheel->totalSlip - wheel->Ground().slip;
    const bool throwing = wheel->isGrounded && slide > 0.0f;
    for (size_t g = 0; g < e.perGround.size(); ++g) {
      engine::ParticleSystem* ps = e.perGround[g].get();
      if (!ps) continue;
      // Emitters of the other grounds are switched off in the same pass, so a change of ground
      // leaves no old one emitting.
      const bool on = throwing && static_cast<int>(g) == wheel->groundIndex;
      ps->emitter.emitting = on;
      if (!on) continue;
      // With the defaults, a slide of 0.25 gives 30 particles per second; 0.01 is raised to a
      // tenth, 6 per second, and 0.5 or more gives 60.
      ps->emitter.rateOverTime = maxRate * std::clamp(slide / fullSlide, 0.1f, 1.0f);
      ps->emitter.inheritedVelocity = velocity * 0.3f;
    }
  }
}

// Emitters that are now off count too, since their earlier particles may still be alive.
int NUVEK_Particles::LiveParticles() const {
  int n = 0;
  for (const WheelEmitters& e : wheelEmitters)
    for (const auto& ps : e.perGround)
      if (const engine::ParticleSystem* p = ps.get()) n += p->emitter.particleCount();
  return n;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Particles);
