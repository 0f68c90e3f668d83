#pragma once
// The differential: takes the gearbox torque, multiplies it by the final drive and splits it
// between the two wheels of its axle, moving torque towards the slower wheel by its type.
#include "vehicle/framework/NUVEK_Component.h"
#include "vehicle/drivetrain/NUVEK_Output.h"
#include "vehicle/drivetrain/DifferentialType.h"

class NUVEK_Axle;

class NUVEK_Differential : public NUVEK_Component {
 public:
  // --- authored ---------------------------------------------------------------------------
  bool overrideDifferential = false;  ///< outputs are set from outside; the own step does nothing
  DifferentialType differentialType = DifferentialType::Limited;  ///< split rule
  float limitedSlipRatio = 80.0f;     ///< percent: how strongly Limited damps the split
  float finalDriveRatio = 3.73f;      ///< final drive ratio (the speed upgrade changes it)

  // --- run-time state -----------------------------------------------------------------------
  float receivedTorqueAsNM = 0.0f;    ///< N·m received from the gearbox
  float producedTorqueAsNM = 0.0f;    ///< N·m, received × final drive
  float leftWheelRPM = 0.0f;          ///< RPM, absolute rotation speed of the left wheel
  float rightWheelRPM = 0.0f;         ///< RPM, absolute rotation speed of the right wheel
  float wheelSlipRatio = 0.0f;        ///< 0..1, relative speed difference of the two wheels
  float leftWheelSlipRatio = 0.0f;    ///< signed split term of the left wheel
  float rightWheelSlipRatio = 0.0f;   ///< signed split term of the right wheel
  float outputLeft = 0.0f;            ///< N·m handed to the left wheel
  float outputRight = 0.0f;           ///< N·m handed to the right wheel

  // --- authored ---------------------------------------------------------------------------
  engine::Ref<NUVEK_Axle> connectedAxle;  ///< the axle it drives

  /// Stores the gearbox torque (ignored while the outputs are overridden). Wired in data to the
  /// gearbox's output event.
  void ReceiveOutput(NUVEK_Output* output);
  /// Sets both outputs from outside and hands them to the connected axle at once.
  void OverrideDifferential(float targetOutputLeft, float targetOutputRight);
  /// Clears the run-time state (not the received torque).
  void Reload();

  /// The split for wheel speeds `leftRPM` and `rightRPM` (absolute): fills the slip terms, the
  /// produced torque and both outputs from the received torque. The physics step runs it with
  /// the connected axle's wheels.
  void SplitTorque(float leftRPM, float rightRPM);

  void Reflect(engine::Reflector& r) override;
  void OnPhysicsStep() override;
};
