#pragma once
// Holds the fuel the engine burns. Not built yet: the vehicle files it among its add-ons, and it
// does nothing (the engine never runs dry).
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_FuelTank : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
