#pragma once
// A brake caliper that stays on its wheel (travel, steering, camber and caster) without spinning
// with it: at creation it is put under a pivot object on the wheel's collider, and late in each
// frame the pivot goes to the wheel model and turns with the steering.
#include "engine/math/Quaternion.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_WheelCollider;

class NUVEK_Caliper : public NUVEK_GenericComponent {
 public:
  // --- authored -------------------------------------------------------------------------------
  engine::Ref<NUVEK_WheelCollider> wheelCollider;  ///< the wheel it sits on

  // --- run-time state -------------------------------------------------------------------------
  engine::Ref<engine::GameObject> newPivot;         ///< "Pivot_<name>", made at creation
  engine::Quaternion defLocalRotation = engine::Quaternion::identity();  ///< the pivot's, at creation

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnLateFrame() override;
};
