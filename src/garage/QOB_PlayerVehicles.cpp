/*
 * Loads the list of ownable vehicles once and shares it, so that lookups by index read the same
 * records.
 */
#include "garage/QOB_PlayerVehicles.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"

void PlayerVehicle::Reflect(engine::Reflector& r) {
  r.Field("initialized", initialized);
  r.Field("vehicle", vehicle);
  r.Field("price", price);
  r.Field("engineTorque", engineTorque);
  r.Field("handling", handling);
  r.Field("speed", speed);
  r.Field("upgradedEngineEfficiency", upgradedEngineEfficiency);
  r.Field("upgradedHandlingEfficiency", upgradedHandlingEfficiency);
  r.Field("upgradedSpeedEfficiency", upgradedSpeedEfficiency);
}

// A failed load leaves instance null, so each later call tries the loader again.
QOB_PlayerVehicles* QOB_PlayerVehicles::Instance() {
  if (!instance) instance = engine::Assets::Load<QOB_PlayerVehicles>("QOB_PlayerVehicles");
  return instance.get();
}

int QOB_PlayerVehicles::Count() {
  QOB_PlayerVehicles* list = Instance();
  return list ? static_cast<int>(list->playerVehicles.size()) : 0;
}

// The next Instance() call loads afresh; raw pointers handed out earlier do not keep the old list
// alive.
void QOB_PlayerVehicles::ResetInstance() { instance.reset(); }

NUVEK_REGISTER_ASSET(QOB_PlayerVehicles);
