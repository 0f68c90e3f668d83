#pragma once
// A body part that can come loose in a crash (bumper, bonnet, door). Not built yet: the component
// only registers, so vehicle data may name it, and does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_DetachablePart : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
