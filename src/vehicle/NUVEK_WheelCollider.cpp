/*
 * Finds the engine's wheel collider on the same object when it is first needed and keeps the
 * reference for later calls.
 */
#include "vehicle/NUVEK_WheelCollider.h"

#include "engine/core/TypeRegistry.h"

engine::WheelCollider* NUVEK_WheelCollider::WheelCollider() {
  // The search repeats while the reference is empty, so a collider added later is still found. The
  // result can be null, and callers have to test it.
  if (!_wheelCollider) _wheelCollider = GetComponent<engine::WheelCollider>();
  return _wheelCollider.get();
}

void NUVEK_WheelCollider::SetFrictionCurvesForward(float extremumSlip, float extremumValue, float asymptoteSlip,
                                                   float asymptoteValue) {
  (void)extremumSlip, (void)extremumValue, (void)asymptoteSlip, (void)asymptoteValue;
}

void NUVEK_WheelCollider::SetFrictionCurvesSideways(float extremumSlip, float extremumValue, float asymptoteSlip,
                                                    float asymptoteValue) {
  (void)extremumSlip, (void)extremumValue, (void)asymptoteSlip, (void)asymptoteValue;
}

NUVEK_REGISTER_COMPONENT(NUVEK_WheelCollider);
