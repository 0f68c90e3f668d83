#include "customization/NUVEK_FuelTank.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"

void NUVEK_FuelTank::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("fuelTankCapacity", fuelTankCapacity);
  r.Field("fuelTankFillAmount", fuelTankFillAmount);
  r.Field("fuelConsumption", fuelConsumption);
  r.Field("fuelTankCapacityDefault", fuelTankCapacityDefault);
  r.Field("stopEngine", stopEngine);
}

void NUVEK_FuelTank::OnStart() {
  NUVEK_Component::OnStart();
  fuelTankCapacityDefault = fuelTankCapacity;
}

void NUVEK_FuelTank::OnFrame() { Burn(engine::Time::deltaTime()); }

void NUVEK_FuelTank::Burn(float dt) {
  fuelTankFillAmount = fuelTankCapacityDefault > 0.0f
                           ? engine::Mathf::Clamp01(fuelTankCapacity / fuelTankCapacityDefault)
                           : 0.0f;
  NUVEK_CarController* v = CarController();
  NUVEK_Engine* engine = v ? v->Engine() : nullptr;
  if (!engine || !engine->engineRunning) return;
  // With the factor 20 the tank loses 0.03 l/s at 3000 RPM: a full tank lasts about half an hour.
  currentFuelConsumption = dt * engine->engineRPM * fuelConsumption * 0.05f;
  fuelTankCapacity -= currentFuelConsumption * 0.00001f;
  if (fuelTankCapacity < 0.0f) {
    fuelTankCapacity = 0.0f;
    if (stopEngine) engine->engineRunning = false;
  }
}

void NUVEK_FuelTank::Refill() { fuelTankCapacity = fuelTankCapacityDefault; }

void NUVEK_FuelTank::Refill(float amountOfFuel) {
  fuelTankCapacity = engine::Mathf::Min(fuelTankCapacity + engine::Time::deltaTime() * amountOfFuel, fuelTankCapacityDefault);
}

NUVEK_REGISTER_COMPONENT(NUVEK_FuelTank);
