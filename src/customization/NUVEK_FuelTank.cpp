/*
 * Drains a vehicle's tank in proportion to engine speed on every frame, and can stop the engine
 * when the tank runs dry. Despite its name, fuelTankCapacity is the fuel left at the moment; the
 * full amount is fuelTankCapacityDefault, taken from it at start. The fill fraction derived from
 * the two is what the fuel gauge reads through the add-on holder.
 */
#include "customization/NUVEK_FuelTank.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_KindTable.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/framework/NUVEK_Singleton.h"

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
  // The amount set at start counts as a full tank and replaces any value the default field held
  // before.
  fuelTankCapacityDefault = fuelTankCapacity;
}

void NUVEK_FuelTank::OnFrame() { Burn(engine::Time::deltaTime()); }

void NUVEK_FuelTank::Burn(float dt) {
  // Worked out before the engine test, so refuelling shows with the engine off too. 30 l left of
  // 60 l gives 0.5; a full amount of zero gives 0 instead of a division by zero.
  fuelTankFillAmount = fuelTankCapacityDefault > 0.0f
                           ? engine::Mathf::Clamp01(fuelTankCapacity / fuelTankCapacityDefault)
                           : 0.0f;
  NUVEK_CarController* v = CarController();
  NUVEK_Engine* engine = v ? v->Engine() : nullptr;
  if (!engine || !engine->engineRunning) return;
  // With the factor 20 the tank loses 0.03 l/s at 3000 RPM: a full tank lasts about half an hour.
  currentFuelConsumption = dt * engine->engineRPM * fuelConsumption * 0.05f;
  // At 3000 RPM, factor 20 and a frame of 0.02 s, currentFuelConsumption is 60 and the tank loses
  // 0.0006 l.
  fuelTankCapacity -= currentFuelConsumption * 0.00001f;
  // While the tank is empty, an engine that is started again falls below zero on its next burning
  // frame and is stopped again. With stopEngine off it runs on at zero.
  if (fuelTankCapacity < 0.0f) {
    fuelTankCapacity = 0.0f;
    if (stopEngine) engine->engineRunning = false;
  }
}

void NUVEK_FuelTank::Refill() { fuelTankCapacity = fuelTankCapacityDefault; }

// The amount is a rate in litres per second, so this is meant to be called repeatedly: at 1 l/s a
// step of 0.02 s adds 0.02 l, up to the full amount.
void NUVEK_FuelTank::Refill(float amountOfFuel) {
  fuelTankCapacity = engine::Mathf::Min(fuelTankCapacity + engine::Time::deltaTime() * amountOfFuel, fuelTankCapacityDefault);
}

NUVEK_REGISTER_COMPONENT(NUVEK_FuelTank);

// The add-on holder's fuel-tank slot: looked up on the holder's direct children on first use.
NUVEK_FuelTank* NUVEK_OtherAddons::FuelTank() {
  if (!_fuelTank) _fuelTank = NUVEK_TryGetComponentInChildren::Get<NUVEK_FuelTank>(transform());
  return _fuelTank.get();
}
void NUVEK_OtherAddons::SetFuelTank(NUVEK_FuelTank* v) { _fuelTank = v; }

// The driving screen's fuel gauge reads the tank through the add-on holder.
static const bool nuvekFuelFillReader = [] {
  // A holder without a tank reads as empty.
  NUVEK_OtherAddons::fuelFillReader = [](NUVEK_OtherAddons& addons) {
    NUVEK_FuelTank* tank = addons.FuelTank();
    return tank ? tank->fuelTankFillAmount : 0.0f;
  };
  return true;
}();

static const bool nuvekFuelTankKind = NUVEK_AddKind(
    typeid(NUVEK_FuelTank),
    {.file = [](NUVEK_Component* c, NUVEK_CarController* v) {
       NUVEK_FileAddon(static_cast<NUVEK_FuelTank*>(c), v->OtherAddonsManager(), &NUVEK_OtherAddons::SetFuelTank);
     },
     .reset = [](engine::Component* c) { static_cast<NUVEK_FuelTank*>(c)->Reload(); }});
