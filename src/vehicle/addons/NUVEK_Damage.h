#pragma once
// Crash damage: dented meshes, loose parts, wheels knocked out of line, and their repair. Not built
// yet: the car controller hands it every collision of the body and it ignores them; the repair
// command sets repairNow, which nothing reads yet.
#include "vehicle/framework/NUVEK_Component.h"
#include "engine/physics/Physics.h"

class NUVEK_Damage : public NUVEK_Component {
 public:
  bool repairNow = false;  ///< a repair was asked for (not read yet)
  /// The body hit something: no damage yet.
  void OnCollision(const engine::Collision& collision) { (void)collision; }
  /// Vehicle reset: nothing to clear yet.
  void Reload() {}
};
