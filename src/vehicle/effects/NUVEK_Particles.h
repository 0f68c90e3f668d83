#pragma once
// Sparks, scratches and debris where the vehicle hits something. Not built yet: the car controller
// hands it every collision of the body, and it ignores them.
#include "vehicle/framework/NUVEK_Component.h"
#include "engine/physics/Physics.h"

class NUVEK_Particles : public NUVEK_Component {
 public:
  /// The body hit something: nothing happens yet.
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  /// The body stays in contact: nothing happens yet.
  void OnCollisionStay(const engine::Collision& collision) { (void)collision; }
  /// The contact ended: nothing happens yet.
  void OnCollisionExit(const engine::Collision& collision) { (void)collision; }
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
