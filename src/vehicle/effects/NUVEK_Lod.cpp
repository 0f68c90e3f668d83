/*
 * Switches a vehicle's costly components by level of detail. The parts are cached from the car
 * controller at creation and again at start; each frame then takes a level from a force flag or
 * from the camera distance, and ApplyLevel turns it into enabled states and wheel flags.
 */
#include "vehicle/effects/NUVEK_Lod.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/effects/NUVEK_Audio.h"
#include "vehicle/effects/NUVEK_WheelBlur.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

void NUVEK_Lod::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("forceToFirstLevel", forceToFirstLevel);
  r.Field("forceToLatestLevel", forceToLatestLevel);
  r.Field("lodFactor", lodFactor);
}

void NUVEK_Lod::OnCreate() {
  NUVEK_Component::OnCreate();
  currentLODLevel = currentLODLevel_Old = 0;
  Cache();
}

// Components made after this one in the vehicle's build are filed by then.
void NUVEK_Lod::OnStart() {
  NUVEK_Component::OnStart();
  Cache();
  ApplyLevel(currentLODLevel);
}

// Without a controller the earlier references stay as they are, and ApplyLevel skips the null
// ones.
void NUVEK_Lod::Cache() {
  NUVEK_CarController* car = CarController();
  if (!car) return;
  wheelColliders = car->AllWheelColliders();
  lights = car->Lights();
  audios = car->Audio();
  aeroDynamics = car->AeroDynamics();
  stability = car->Stability();
  damage = car->Damage();
  if (NUVEK_OtherAddons* addons = car->OtherAddonsManager()) wheelBlur = addons->WheelBlur();
}

void NUVEK_Lod::OnEnable() {
  NUVEK_Component::OnEnable();
  ApplyLevel(currentLODLevel);
}

// The default 0.8 gives 0.7 / 0.9 + 0.5, about 1.28, which moves the 50, 60 and 75 m limits to
// about 64, 77 and 96 m. Values of 0.1 and below all give 0.5.
float NUVEK_Lod::LODFactor() const { return std::clamp((lodFactor - 0.1f) / 0.9f, 0.0f, 1.0f) + 0.5f; }

int NUVEK_Lod::LevelAt(float d) const {
  const float f = LODFactor();
  if (d < 50.0f * f) return 0;
  if (d < 60.0f * f) return 1;
  if (d < 75.0f * f) return 2;
  return 3;
}

int NUVEK_Lod::LevelFromDistance() const {
  const NUVEK_SceneManager* scene = NUVEK_SceneManager::Existing();
  const engine::Camera* camera = scene ? scene->activeMainCamera.get() : nullptr;
  // With no camera to measure from, the vehicle keeps full detail.
  if (!camera) return 0;
  return LevelAt(engine::Vector3::Distance(transform()->position(), camera->transform()->position()));
}

void NUVEK_Lod::OnFrame() {
  // The first-level flag wins when both are set.
  if (forceToFirstLevel) {
    currentLODLevel = 0;
    ApplyLevel(0);
  } else if (forceToLatestLevel) {
    currentLODLevel = 2;  // the last level that still lays out the vehicle; 3 is only reached by distance
    ApplyLevel(2);
  } else {
    currentLODLevel = LevelFromDistance();
  }
  // In distance mode this is the only call, so a component switched by other code stays that way
  // until the level next changes.
  if (currentLODLevel != currentLODLevel_Old) ApplyLevel(currentLODLevel);
  currentLODLevel_Old = currentLODLevel;
}

void NUVEK_Lod::Reload() {
  // Both levels are set together, so the next OnFrame sees no change from 0; that is why level 0
  // must be applied right here.
  currentLODLevel = currentLODLevel_Old = 0;
  ApplyLevel(0);
}

void NUVEK_Lod::ApplyLevel(int level) {
  const bool full = level <= 0;
  const bool audible = level <= 1;
  for (const auto& w : wheelColliders)
    if (NUVEK_WheelCollider* wheel = w.get()) {
      wheel->alignWheels = full;
      wheel->drawSkid = full;
    }
  auto set = [](engine::Component* c, bool on) {
    // Components already in the wanted state are skipped, so a forced level applied every frame
    // does not call SetEnabled again and again.
    if (c && c->enabled() != on) c->SetEnabled(on);
  };
  set(lights.get(), full);
  set(audios.get(), audible);
  set(aeroDynamics.get(), full);
  set(stability.get(), full);
  set(damage.get(), full);
  set(wheelBlur.get(), full);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Lod);
