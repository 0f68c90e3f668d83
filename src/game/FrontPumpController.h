#pragma once
// The front pump's button: starts a pump of `pumpDuration` seconds on the first car with a
// customization manager (its nose hops like a lowrider's); presses while it runs are ignored.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class NUVEK_VehicleUpgrade_CustomizationManager;

class FrontPumpController : public engine::Component {
 public:
  engine::Ref<NUVEK_VehicleUpgrade_CustomizationManager> currentCar;  ///< the car it pumps
  bool isPumping = false;
  float pumpDuration = 2.0f;  ///< s of game time

  void ActivateFrontPump();
  engine::Routine PumpForSeconds(float seconds);

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
};
