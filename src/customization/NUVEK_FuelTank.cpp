#include "customization/NUVEK_FuelTank.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_KindTable.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/framework/NUVEK_Singleton.h"

NUVEK_REGISTER_COMPONENT(NUVEK_FuelTank);

// The add-on holder's fuel-tank slot: looked up on the holder's direct children on first use.
NUVEK_FuelTank* NUVEK_OtherAddons::FuelTank() {
  if (!_fuelTank) _fuelTank = NUVEK_TryGetComponentInChildren::Get<NUVEK_FuelTank>(transform());
  return _fuelTank.get();
}
void NUVEK_OtherAddons::SetFuelTank(NUVEK_FuelTank* v) { _fuelTank = v; }

static const bool nuvekFuelTankKind = NUVEK_AddKind(
    typeid(NUVEK_FuelTank),
    {.file = [](NUVEK_Component* c, NUVEK_CarController* v) {
       NUVEK_FileAddon(static_cast<NUVEK_FuelTank*>(c), v->OtherAddonsManager(), &NUVEK_OtherAddons::SetFuelTank);
     },
     .reset = [](engine::Component* c) { static_cast<NUVEK_FuelTank*>(c)->Reload(); }});
