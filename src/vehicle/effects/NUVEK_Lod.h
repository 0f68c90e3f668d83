#pragma once
// Level of detail: simpler models and fewer effects far from the camera. Not built yet: the vehicle
// keeps it as its level-of-detail component, and it does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Lod : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
