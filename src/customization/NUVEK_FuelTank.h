#pragma once
// The fuel tank: the running engine burns fuel in proportion to its revolutions, and a dry tank
// stops the engine. Gas stations refill it.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_FuelTank : public NUVEK_Component {
 public:
  float fuelTankCapacity = 60.0f;         ///< l, fuel now in the tank
  float fuelTankFillAmount = 1.0f;        ///< 0..1, fill ratio for displays
  float fuelConsumption = 20.0f;          ///< consumption factor
  float currentFuelConsumption = 0.0f;    ///< the last frame's consumption value (before scaling)
  float fuelTankCapacityDefault = 60.0f;  ///< l, a full tank; taken from fuelTankCapacity at start
  bool stopEngine = true;                 ///< stop the engine when the tank runs dry

  /// Fills the tank.
  void Refill();
  /// Adds frame time × amountOfFuel, up to a full tank.
  void Refill(float amountOfFuel);
  /// Clears the run-time state (nothing to clear).
  void Reload() {}

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;
  /// The frame step over dt seconds.
  void Burn(float dt);
};
