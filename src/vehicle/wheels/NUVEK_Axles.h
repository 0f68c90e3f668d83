#pragma once
// The axle manager: the vehicle's axles in list order.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Axle;

class NUVEK_Axles : public NUVEK_Component {
 public:
  std::vector<engine::Ref<NUVEK_Axle>> _axles;  ///< in order; axles that register later are appended

  /// The axle list. While it is empty it is refilled with every axle below the manager, inactive
  /// objects included, in scene order.
  std::vector<engine::Ref<NUVEK_Axle>>& Axles();

  void Reflect(engine::Reflector& r) override;
  /// Nothing to clear: the manager keeps no run-time state.
  void Reload() {}
};
