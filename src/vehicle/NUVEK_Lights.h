#pragma once
// The lights manager: the vehicle's lamps and their switches.
#include <vector>

#include "vehicle/NUVEK_Component.h"

class NUVEK_Light;

class NUVEK_Lights : public NUVEK_Component {
 public:
  bool lowBeamHeadlights = false;
  bool highBeamHeadlights = false;
  bool indicatorsLeft = false;
  bool indicatorsRight = false;
  bool indicatorsAll = false;
  std::vector<engine::Ref<NUVEK_Light>> lights;

  /// Adds a lamp unless it is listed already.
  void RegisterLight(NUVEK_Light* light);
  void Reload() {}
};
