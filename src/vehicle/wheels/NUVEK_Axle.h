#pragma once
// One axle: two wheels and their roles (power, steer, brake, handbrake). Turns the driver's
// inputs into a steering angle and brake torques, pushes the anti-roll forces and hands motor,
// steering and brake torque to its wheels.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_WheelCollider;

class NUVEK_Axle : public NUVEK_Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  engine::Ref<engine::Transform> leftWheelModel, rightWheelModel;  ///< models used when the axle is set up
  engine::Ref<NUVEK_WheelCollider> leftWheelCollider, rightWheelCollider;  ///< the two wheels
  float antirollForce = 500.0f;  ///< anti-roll bar stiffness, N per unit of travel difference
  bool isPower = false;          ///< driven (a differential sets it every physics step)
  bool isSteer = false;          ///< steered
  bool isBrake = false;          ///< braked by the brake input
  bool isHandbrake = false;      ///< braked by the handbrake input
  float powerMultiplier = 1.0f;      ///< scale of the motor torque
  float steerMultiplier = 1.0f;      ///< scale of the steering angle
  float brakeMultiplier = 1.0f;      ///< scale of the brake torque
  float handbrakeMultiplier = 1.0f;  ///< scale of the handbrake torque

  // --- run-time state -----------------------------------------------------------------------
  float throttleInput = 0.0f;   ///< 0..1, taken from the car controller each frame
  float brakeInput = 0.0f;      ///< 0..1
  float steerInput = 0.0f;      ///< -1..1
  float handbrakeInput = 0.0f;  ///< 0..1
  float steerAngle = 0.0f;      ///< degrees, current steering angle

  // --- authored ---------------------------------------------------------------------------
  float steerSpeed = 1.0f;      ///< steering rate factor (1 = 150 degrees per second)

  // --- run-time state -----------------------------------------------------------------------
  bool isGrounded = false;      ///< at least one wheel touches ground

  // --- authored ---------------------------------------------------------------------------
  float maxBrakeTorque = 3500.0f;  ///< N·m, whole axle at full brake (the brake upgrade changes it)
  float maxSteerAngle = 40.0f;     ///< degrees at full steer input

  // --- run-time state -----------------------------------------------------------------------
  float tractionHelpedSidewaysStiffness = 1.0f;  ///< sideways grip factor from the traction helper
  float producedMotorTorqueNM_Left = 0.0f;   ///< N·m for the left wheel (after the power multiplier)
  float producedMotorTorqueNM_Right = 0.0f;  ///< N·m for the right wheel
  float producedBrakeTorqueNM = 0.0f;        ///< N·m, whole axle
  float producedHandbrakeTorqueNM = 0.0f;    ///< N·m, whole axle

  /// Motor torque for the two wheels, from the differential.
  void ReceiveOutput(float left, float right);
  /// Clears the run-time state.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  /// Pushes the body at the wheels so the two sides' suspension travels stay close.
  void AntiRollBars();
  /// Hands motor, steering, brake and handbrake torque to the present wheels.
  void Output();
  /// True when the gearbox's selector stands in park.
  bool InPark();

  // The differential's torque as received; the power multiplier is applied to it once per step,
  // so a torque that is not renewed every step is not multiplied again and again.
  float receivedMotorTorqueLeft_ = 0.0f;   // N·m
  float receivedMotorTorqueRight_ = 0.0f;  // N·m
};
