#pragma once
// The vehicle's set of exhaust pipes (NUVEK_Exhaust). Not built yet: the vehicle files it among its
// add-ons, and it does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Exhausts : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
