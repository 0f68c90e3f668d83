/*
 * Registers the referenced vehicle as the player's once, at start, with the engine state from its
 * own field; without a vehicle it only logs a warning.
 */
#include "content/StartPlayerVehicle.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Lights.h"

void StartPlayerVehicle::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("vehicle", vehicle);
  r.Field("engineRunning", engineRunning);
  r.Field("lowBeams", lowBeams);
}

void StartPlayerVehicle::OnStart() {
  NUVEK_CarController* car = vehicle.get();
  if (!car) {
    engine::Log::Warning("StartPlayerVehicle on " + name() + " has no vehicle to start.");
    return;
  }
  NUVEK::RegisterPlayerVehicle(car, true, engineRunning);
  // False leaves the beams as they are; it doesn't switch them off.
  if (lowBeams)
    if (NUVEK_Lights* lights = car->Lights()) lights->lowBeamHeadlights = true;
}

NUVEK_REGISTER_COMPONENT(StartPlayerVehicle);
