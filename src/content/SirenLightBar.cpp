/*
 * Flashes the two lenses from game time alone: each frame TurnAt picks a side and Light writes
 * both lenses and both lights, so no state is kept between frames.
 */
#include "content/SirenLightBar.h"

#include <cmath>

#include "engine/core/ReflectTypes.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using engine::Color;

void SirenLightBar::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  r.Field("bar", bar);
  r.Field("redLight", redLight);
  r.Field("blueLight", blueLight);
  r.Field("flashesPerSecond", flashesPerSecond);
  r.Field("lightIntensity", lightIntensity);
}

int SirenLightBar::TurnAt(double t) const {
  // The fraction of the cycle decides: at 1.5 cycles per second, 0.5 s gives 0.75, so blue; 0.7 s
  // gives 1.05, fraction 0.05, so red.
  const double phase = t * static_cast<double>(flashesPerSecond);
  return phase - std::floor(phase) < 0.5 ? 0 : 1;
}

void SirenLightBar::Light(int turn) {
  // turn -1: both dark.
  const Color red(1.0f, 0.05f, 0.05f, 1.0f), blue(0.1f, 0.25f, 1.0f, 1.0f), off(0, 0, 0, 1);
  if (engine::MeshRenderer* r = bar.get()) {
    for (int slot : {1, 2}) {
      if (slot >= static_cast<int>(r->sharedMaterials.size())) continue;
      engine::Material* m = r->GetMaterialInstance(slot);
      if (!m) continue;
      m->EnableKeyword("_EMISSION");
      // Slot 1 goes with turn 0 and slot 2 with turn 1; -1 matches neither.
      const bool lit = turn == slot - 1;
      m->SetColor("_EmissionColor", lit ? (slot == 1 ? red : blue) * 2.5f : off);
    }
  }
  if (redLight) redLight->intensity = turn == 0 ? lightIntensity : 0.0f;
  if (blueLight) blueLight->intensity = turn == 1 ? lightIntensity : 0.0f;
}

void SirenLightBar::OnFrame() { Light(TurnAt(engine::Time::time())); }

// Without this the side lit last would stay lit.
void SirenLightBar::OnDisable() { Light(-1); }

NUVEK_REGISTER_COMPONENT(SirenLightBar);
