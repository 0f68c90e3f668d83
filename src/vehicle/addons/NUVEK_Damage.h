#pragma once
#include "vehicle/NUVEK_Component.h"
#include "engine/physics/Physics.h"

class NUVEK_Damage : public NUVEK_Component {
 public:
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  void Reload() {}
};
