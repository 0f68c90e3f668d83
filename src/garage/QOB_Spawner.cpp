/*
 * Puts the garage's chosen vehicle into the scene. OnStart() picks the moment: at once, after a
 * timed routine, or not at all for Script, where another caller has to call Spawn(). Each path
 * ends in Spawn(), which looks up the template, creates the car, keeps it in spawnedPlayer and
 * then sets customization and low beams on it.
 */
#include "garage/QOB_Spawner.h"

#include "customization/NUVEK_Customizer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "garage/QOB.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

void QOB_Spawner::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("spawnTime", spawnTime);
  r.Field("isNight", isNight);
  r.Field("delayedTime", delayedTime);
  r.Field("preventSpawnIfPlayerExists", preventSpawnIfPlayerExists);
  r.Field("autoLoadCustomization", autoLoadCustomization);
  r.Field("keepPlayerAlreadyThere", keepPlayerAlreadyThere);
  r.Field("spawnedPlayer", spawnedPlayer);
}

void QOB_Spawner::OnStart() {
  if (keepPlayerAlreadyThere && NUVEK_SceneManager::HasInstance() && NUVEK_SceneManager::Instance()->activePlayerVehicle)
    return;
  if (spawnTime == SpawnTime::Start) Spawn();
  else if (spawnTime == SpawnTime::Delayed) StartRoutine(SpawnDelayed());
}

engine::Routine QOB_Spawner::SpawnDelayed() {
  co_await engine::WaitForSeconds{delayedTime};
  Spawn();
}

void QOB_Spawner::Spawn() {
  // With preventSpawnIfPlayerExists off, another call spawns a further car and spawnedPlayer then
  // refers to the new one.
  if (spawnedPlayer && preventSpawnIfPlayerExists) return;
  const NUVEK_CarController* vehicleTemplate = QOB::VehicleTemplate(QOB::GetVehicle());
  if (!vehicleTemplate) {
    engine::Log::Error("Spawnable vehicle is null, check the player vehicles list!");
    return;
  }
  NUVEK_CarController* car = NUVEK::SpawnMOX(vehicleTemplate, transform()->position(), transform()->rotation(),
                                             true, true, true);
  // Assigned before the null test, so a failed spawn leaves the reference empty and does not block
  // a later Spawn().
  spawnedPlayer = engine::Ref<NUVEK_CarController>(car);
  if (!car) return;
  if (autoLoadCustomization) {
    if (NUVEK_Customizer* customizer = car->Customizer()) {
      customizer->Load();
      customizer->Initialize();
    } else {
      engine::Log::Info("NUVEK_Customizer couldn't found in the spawned vehicle.");
    }
  }
  NUVEK_Lights* lights = car->Lights();
  if (!lights) {
    engine::Log::Info("NUVEK_Lights couldn't found in the spawned vehicle.");
    return;
  }
  // Written for day too: a false isNight overrides whatever the new car had. A missing customizer
  // does not prevent this step.
  lights->lowBeamHeadlights = isNight;
}

NUVEK_REGISTER_COMPONENT(QOB_Spawner);
