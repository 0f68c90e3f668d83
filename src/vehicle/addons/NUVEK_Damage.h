#pragma once
#include "vehicle/framework/NUVEK_Component.h"
#include "engine/physics/Physics.h"

class NUVEK_Damage : public NUVEK_Component {
 public:
  bool repairNow = false;  ///< set to ask for a repair; read by the damage step
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  void Reload() {}
};
