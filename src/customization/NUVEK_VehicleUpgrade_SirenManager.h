#pragma once
// Shows one siren of the vehicle's list.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_SirenManager : public NUVEK_UpgradeComponent {
 public:
  int sirenIndex = -1;  ///< shown siren, -1 none
  void DisableAll() {}
  void EnableAll() {}
};
