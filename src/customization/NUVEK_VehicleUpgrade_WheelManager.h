#pragma once
// Fits the wheels of the NUVEK_ChangableWheels table to every wheel of the vehicle.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_WheelManager : public NUVEK_UpgradeComponent {
 public:
  int wheelIndex = -1;  ///< fitted entry of the table, -1 the vehicle's own wheels
};
