#pragma once
// The tilt's anchor and the body parts that follow it. Wiring a part (CheckParentConsts) gives it
// a parent constraint on the anchor: a vehicle component's own object directly; a plain transform
// through a holder object "ParentConstraint_<name>" put between it and its parent, jointed to the
// vehicle's body. These are set-up steps for building a vehicle; the running game only reads the
// wired parts from the vehicle's data.
#include <vector>

#include "engine/core/Transform.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_Component;

class NUVEK_BodyTilt_Anchor : public NUVEK_GenericComponent {
 public:
  // --- authored -------------------------------------------------------------------------------
  std::vector<engine::Ref<engine::Transform>> targetTransforms;   ///< parts wired through a holder
  std::vector<engine::Ref<NUVEK_Component>> targetComponents;     ///< components whose objects follow

  /// False when already listed.
  bool AddTarget(engine::Transform* target);
  /// Whether it was listed (and is no longer).
  bool RemoveTarget(engine::Transform* target);
  bool AddComponentTarget(NUVEK_Component* target);
  bool RemoveComponentTarget(NUVEK_Component* target);
  /// Empties both lists; returns false.
  bool ClearTargets();
  /// Wires every listed part not wired yet; true when it wired at least one.
  bool CheckParentConsts();

  void Reflect(engine::Reflector& r) override;

 private:
  void WireTransform(engine::Transform* target);
};
