#pragma once
// Applies the player's upgrades and paint to the vehicle. Not built yet: the vehicle keeps it as its
// customizer, and it does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Customizer : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
