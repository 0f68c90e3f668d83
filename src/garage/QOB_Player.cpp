/*
 * Ties a vehicle to its ownership key and finds its controller on demand, while its template check
 * fills in the key and switches off the customizer's automatic loading and saving.
 */
#include "garage/QOB_Player.h"

#include "customization/NUVEK_Customizer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"

void QOB_Player::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("vehicleSaveName", vehicleSaveName);
  r.Field("carController", carController);
}

NUVEK_CarController* QOB_Player::CarController() {
  if (!carController) carController = engine::Ref<NUVEK_CarController>(GetComponent<NUVEK_CarController>());
  return carController.get();
}

// An empty key becomes the object's name behind a prefix, so an object called Coupe gets
// Player_Coupe; a key already set is kept, since stored ownership hangs on it.
void QOB_Player::Validate() {
  if (vehicleSaveName.empty()) vehicleSaveName = "Player_" + name();
  NUVEK_Customizer* customizer = GetComponentInChildren<NUVEK_Customizer>();
  if (!customizer) {
    engine::Log::Warning("Vehicle named " + vehicleSaveName +
                         " has missing or disabled customizer component (NUVEK_Customizer). Customization will not "
                         "work with this vehicle. Add customizer addon component through the NUVEK panel.");
    return;
  }
  customizer->autoLoadLoadout = false;
  customizer->autoSave = false;
}

NUVEK_REGISTER_COMPONENT(QOB_Player);
