/*
 * Holds a vehicle's driver inputs and steering settings. The steering curve is held by shared
 * pointer, so editing it in place also changes it for its other holders; assign a new curve to
 * change one vehicle.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"
#include <memory>
#include "engine/math/Curve.h"

class NUVEK_Input : public NUVEK_Component {
 public:
  float throttleInput = 0.0f, brakeInput = 0.0f, steerInput = 0.0f, handbrakeInput = 0.0f, clutchInput = 0.0f,
        nosInput = 0.0f;
  bool applyBrakeOnDisable = false;
  bool applyHandBrakeOnDisable = false;
  /// Steering limit over speed; may be the preset's own curve object.
  std::shared_ptr<engine::Curve> steeringCurve = std::make_shared<engine::Curve>();
  bool steeringLimiter = true;
  bool counterSteering = true;
  float counterSteerFactor = 0.5f;
  void ResetInputs() {}
};
