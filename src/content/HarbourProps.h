#pragma once
// Places the harbour's buildings and clutter at creation: container stacks and gantry cranes on
// the quay, warehouses in the north-west yard, the depot office, bollards along the quay edge.
// Each kind is one merged mesh (a draw call per material) with its own collider objects.
#include <cstdint>

#include "engine/core/Component.h"

class HarbourProps : public engine::Component {
 public:
  int seed = 11;  ///< container colours and gaps

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
};
