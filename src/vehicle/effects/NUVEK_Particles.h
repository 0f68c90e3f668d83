#pragma once
#include "vehicle/framework/NUVEK_Component.h"
#include "engine/physics/Physics.h"

class NUVEK_Particles : public NUVEK_Component {
 public:
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  void OnCollisionStay(const engine::Collision& collision) { (void)collision; }
  void OnCollisionExit(const engine::Collision& collision) { (void)collision; }
  void Reload() {}
};
