#pragma once
// The flashing lights of a police vehicle. Not built yet: the component only registers, so vehicle
// data may name it, and does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_PoliceLights : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
