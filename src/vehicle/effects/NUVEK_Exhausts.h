#pragma once
// The list of a vehicle's exhausts. The sound's exhaust-pop step follows the first one's flame.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Exhaust;

class NUVEK_Exhausts : public NUVEK_Component {
 public:
  // --- run-time state -----------------------------------------------------------------------
  std::vector<engine::Ref<NUVEK_Exhaust>> _exhausts;  ///< gathered on every access of Exhaust()

  /// Every exhaust under the vehicle root (inactive ones included), gathered afresh on each call.
  const std::vector<engine::Ref<NUVEK_Exhaust>>& Exhaust();
  /// Stores every exhaust under this component's own object, inactive ones included.
  void GetAllExhausts();
  /// Clears the run-time state.
  void Reload() {}
};
