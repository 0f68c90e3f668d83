#pragma once
// Shows one spoiler of the vehicle's list and paints the spoilers with the body colour.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_SpoilerManager : public NUVEK_UpgradeComponent {
 public:
  int spoilerIndex = -1;  ///< shown spoiler, -1 none
  void DisableAll() {}
  void EnableAll() {}
};
