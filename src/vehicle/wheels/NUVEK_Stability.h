#pragma once
// The driving aids: anti-lock brakes, stability control that brakes single wheels, traction
// control, a steering helper, a traction helper, an angular drag helper, a drift angle limiter
// and the drift assist of drift-mode handling presets. They act each physics step on the body
// and, through cut factors and extra brake torque, on the wheels.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

namespace engine {
class Rigidbody;
}
class NUVEK_Axles;
class NUVEK_Axle;

class NUVEK_Stability : public NUVEK_Component {
 public:
  // --- set by data, in the order Reflect() lists them ------------------------------------------
  bool ABS = true;                    ///< anti-lock brakes
  bool ESP = true;                    ///< stability control
  bool TCS = true;                    ///< traction control
  float engageABSThreshold = 0.35f;   ///< |forward slip| × brake input that engages ABS
  float engageESPThreshold = 0.5f;    ///< summed sideways slip of an axle that engages ESP
  float engageTCSThreshold = 0.35f;   ///< forward slip that engages TCS
  float ABSIntensity = 1.0f;          ///< 0..1, share of the brake torque ABS removes
  float ESPIntensity = 0.5f;          ///< strength of the ESP brake (1 = a tenth of the axle's brake per unit of slip)
  float TCSIntensity = 1.0f;          ///< strength of the TCS torque cut
  bool steeringHelper = true;         ///< damps sideways sliding, steers the yaw rate
  bool tractionHelper = true;         ///< softens the front grip when the car yaws against the steering
  bool angularDragHelper = false;     ///< raises the body's angular drag with speed
  bool driftAngleLimiter = false;     ///< removes rotation beyond maxDriftAngle
  float maxDriftAngle = 30.0f;        ///< degrees between heading and travel
  float driftAngleCorrectionFactor = 3.0f;  ///< 1/s, rate at which the limiter removes rotation
  float steerHelperStrength = 0.1f;         ///< 0..1
  float tractionHelperStrength = 0.1f;      ///< 0..1 (the handling upgrade sets it)
  float angularDragHelperStrength = 0.1f;   ///< 0..1

  // --- run-time state: taken from the car controller at start ---------------------------------
  engine::Ref<NUVEK_Axles> AxleManager;                ///< the vehicle's axle manager
  engine::Ref<NUVEK_Axle> frontAxle, rearAxle;         ///< the car controller's front and rear axle
  std::vector<engine::Ref<NUVEK_Axle>> poweredAxles;   ///< driven axles at start
  std::vector<engine::Ref<NUVEK_Axle>> steeringAxles;  ///< steered axles at start
  std::vector<engine::Ref<NUVEK_Axle>> brakedAxles;    ///< braked axles at start

  // --- run-time state -----------------------------------------------------------------------
  bool ABSEngaged = false;            ///< ABS acted in the last physics step
  bool ESPEngaged = false;            ///< ESP acted in the last physics step
  bool TCSEngaged = false;            ///< TCS acted in the last physics step
  float angle = 0.0f;        ///< radians, last slip angle measured by the traction helper
  float angularVelo = 0.0f;  ///< rad/s, last yaw rate read by the traction helper

  /// Clears the engaged flags and the traction helper's readings.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnPhysicsStep() override;

  // The aids one by one (each physics step, in this order, when switched on).
  void ESPCheck();
  void TCSCheck();
  void ABSCheck();
  void SteerHelper();
  void TractionHelper();
  void AngularDragHelper();
  void DriftAngleLimiter();
  void DriftAssist();

 private:
  engine::Rigidbody* Body();
  std::vector<std::pair<const NUVEK_Axle*, float>> builtBrakeTorque_;  // N·m per braked axle at start
};
