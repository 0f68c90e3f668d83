#pragma once
// One axle: two wheels, their roles (power, steer, brake, handbrake) and the torques handed to them.
#include "vehicle/NUVEK_Component.h"

class NUVEK_WheelCollider;

class NUVEK_Axle : public NUVEK_Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::Transform> leftWheelModel, rightWheelModel;  ///< models used when the axle is set up
  engine::Ref<NUVEK_WheelCollider> leftWheelCollider, rightWheelCollider;
  float antirollForce = 500.0f;  ///< anti-roll bar stiffness
  bool isPower = false, isSteer = false, isBrake = false, isHandbrake = false;
  float powerMultiplier = 1.0f, steerMultiplier = 1.0f, brakeMultiplier = 1.0f, handbrakeMultiplier = 1.0f;
  float steerSpeed = 1.0f;          ///< steering rate factor
  float maxBrakeTorque = 3500.0f;   ///< N·m, whole axle at full brake
  float maxSteerAngle = 40.0f;      ///< degrees at full steer input

  // --- run-time state -----------------------------------------------------------------------
  float throttleInput = 0.0f, brakeInput = 0.0f, steerInput = 0.0f, handbrakeInput = 0.0f;
  float steerAngle = 0.0f;  ///< degrees
  bool isGrounded = false;
  float tractionHelpedSidewaysStiffness = 1.0f;
  float producedMotorTorqueNM_Left = 0.0f, producedMotorTorqueNM_Right = 0.0f;
  float producedBrakeTorqueNM = 0.0f, producedHandbrakeTorqueNM = 0.0f;

  void Reflect(engine::Reflector& r) override;
  /// Clears the run-time state.
  void Reload();
};
