#pragma once
// Neon under-glow below the body.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_NeonManager : public NUVEK_UpgradeComponent {
 public:
  int index = -1;  ///< neon material, -1 none
  void DisableAll() {}
  void EnableAll() {}
};
