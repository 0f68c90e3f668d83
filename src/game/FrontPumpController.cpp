/*
 * Switches the front pump flag of a customization manager on for a set time. The button method
 * finds a car if none is held, then starts a routine that raises the flag, waits and lowers it.
 */
#include "game/FrontPumpController.h"

#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

void FrontPumpController::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("currentCar", currentCar);
  r.Field("pumpDuration", pumpDuration);
}

void FrontPumpController::OnStart() {
  currentCar = world()->FindObjectOfType<NUVEK_VehicleUpgrade_CustomizationManager>();
}

void FrontPumpController::ActivateFrontPump() {
  if (!currentCar) currentCar = world()->FindObjectOfType<NUVEK_VehicleUpgrade_CustomizationManager>();
  if (!currentCar) {
    engine::Log::Warning("No car found with NUVEK_VehicleUpgrade_CustomizationManager!");
    return;
  }
  // One routine at a time: a second would have its pump cut short when the first one ends.
  if (!isPumping) StartRoutine(PumpForSeconds(pumpDuration));
}

engine::Routine FrontPumpController::PumpForSeconds(float seconds) {
  isPumping = true;
  if (auto* car = currentCar.get()) car->frontPumpEnabled = true;
  co_await engine::WaitForSeconds{seconds};
  // The reference is fetched again because the car may have gone during the wait.
  if (auto* car = currentCar.get()) car->frontPumpEnabled = false;
  isPumping = false;
}

NUVEK_REGISTER_COMPONENT(FrontPumpController);
NUVEK_REGISTER_METHOD(FrontPumpController, ActivateFrontPump);
