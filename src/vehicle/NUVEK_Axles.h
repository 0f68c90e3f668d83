#pragma once
// The axle manager: the vehicle's axles in list order.
#include <vector>

#include "vehicle/NUVEK_Component.h"

class NUVEK_Axle;

class NUVEK_Axles : public NUVEK_Component {
 public:
  std::vector<engine::Ref<NUVEK_Axle>> Axles;  ///< in order; axles append themselves when they register

  void Reflect(engine::Reflector& r) override;
  void Reload() {}
};
