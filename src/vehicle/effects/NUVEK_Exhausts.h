#pragma once
// The list of a vehicle's exhausts. The sound's exhaust-pop step follows the first one's flame.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Exhaust;

class NUVEK_Exhausts : public NUVEK_Component {
 public:
  // --- run-time state -----------------------------------------------------------------------
  std::vector<engine::Ref<NUVEK_Exhaust>> _exhausts;  ///< gathered on every access of Exhaust()

  /// Every exhaust under the vehicle root (inactive ones included), as of this call. The sound asks
  /// every frame: the last walk's answer stands while the world's hierarchy has not changed.
  const std::vector<engine::Ref<NUVEK_Exhaust>>& Exhaust();
  /// Stores every exhaust under this component's own object, inactive ones included.
  void GetAllExhausts();
  /// Clears the run-time state.
  void Reload() {}

 private:
  uint64_t gatheredAtVersion_ = 0;            // world structure version of the last walk; 0: none
  std::vector<const NUVEK_Exhaust*> gathered_;  // what that walk stored in _exhausts
};
