/*
 * Ties a vehicle's wheel to the engine wheel collider on the same object.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"
#include "engine/wheel/WheelCollider.h"

class NUVEK_WheelCollider : public NUVEK_Component {
 public:
  bool driftMode = false;
  /// The engine wheel collider on this object.
  engine::WheelCollider* WheelCollider();
  void SetFrictionCurvesForward(float extremumSlip, float extremumValue, float asymptoteSlip, float asymptoteValue);
  void SetFrictionCurvesSideways(float extremumSlip, float extremumValue, float asymptoteSlip, float asymptoteValue);
  void Reload() {}

 private:
  // Filled by WheelCollider(); empty until a call finds the collider.
  engine::Ref<engine::WheelCollider> _wheelCollider;
};
