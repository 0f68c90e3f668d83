#pragma once
// Marks an object wired to the body-tilt anchor and holds its parent constraint. On a holder made
// by the anchor, Restore() undoes the wiring: the part goes back to the holder's parent where it
// stands, and the holder goes.
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine {
class ParentConstraint;
}

class NUVEK_ParentConst : public NUVEK_GenericComponent {
 public:
  // --- authored -------------------------------------------------------------------------------
  engine::Ref<engine::ParentConstraint> parentConstraint;  ///< see ParentConstraint()

  /// The cached constraint, else the object's own, else a new one.
  engine::ParentConstraint* ParentConstraint();
  void Restore();

  void Reflect(engine::Reflector& r) override;
};
