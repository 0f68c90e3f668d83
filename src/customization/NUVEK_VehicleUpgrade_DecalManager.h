#pragma once
// Decals at four places of the body: front, back, left, right.
#include "customization/NUVEK_UpgradeComponent.h"

class NUVEK_VehicleUpgrade_DecalManager : public NUVEK_UpgradeComponent {
 public:
  int index_decalFront = -1;  ///< decal material at the front, -1 none
  int index_decalBack = -1;
  int index_decalLeft = -1;
  int index_decalRight = -1;
  void DisableAll() {}
  void EnableAll() {}
};
