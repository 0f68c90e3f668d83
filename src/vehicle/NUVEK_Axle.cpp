/*
 * Exposes an axle's authored settings to reflection and resets its run-time values. The inputs,
 * angle and torques are not reflected, so they are not stored with the settings.
 */
#include "vehicle/NUVEK_Axle.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/NUVEK_WheelCollider.h"

// A new authored field has to be listed here to be stored and read back.
void NUVEK_Axle::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("leftWheelModel", leftWheelModel);
  r.Field("rightWheelModel", rightWheelModel);
  r.Field("leftWheelCollider", leftWheelCollider);
  r.Field("rightWheelCollider", rightWheelCollider);
  r.Field("antirollForce", antirollForce);
  r.Field("isPower", isPower);
  r.Field("isSteer", isSteer);
  r.Field("isBrake", isBrake);
  r.Field("isHandbrake", isHandbrake);
  r.Field("powerMultiplier", powerMultiplier);
  r.Field("steerMultiplier", steerMultiplier);
  r.Field("brakeMultiplier", brakeMultiplier);
  r.Field("handbrakeMultiplier", handbrakeMultiplier);
  r.Field("steerSpeed", steerSpeed);
  r.Field("maxBrakeTorque", maxBrakeTorque);
  r.Field("maxSteerAngle", maxSteerAngle);
}

// Zeroes the inputs, steering angle, grounded flag and torques together, so no value from before
// the reset is left beside fresh ones.
void NUVEK_Axle::Reload() {
  throttleInput = brakeInput = steerInput = handbrakeInput = 0.0f;
  steerAngle = 0.0f;
  isGrounded = false;
  producedMotorTorqueNM_Left = producedMotorTorqueNM_Right = 0.0f;
  producedBrakeTorqueNM = producedHandbrakeTorqueNM = 0.0f;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Axle);
