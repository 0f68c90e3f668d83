#pragma once
// Leans the visible body with braking, pulling away and cornering. Not built yet: the vehicle files
// it among its add-ons, and it does nothing.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_BodyTilt : public NUVEK_Component {
 public:
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
