#pragma once
// The component on the vehicle root: takes the driver's processed inputs, gathers what the axles
// apply and publishes one consistent set of drive-train state that the rest of the game reads.
#include "vehicle/framework/NUVEK_MainComponent.h"

namespace engine {
struct Collision;
}

class NUVEK_CarController : public NUVEK_MainComponent {
 public:
  // --- switches -----------------------------------------------------------------------------
  bool canControl = true;           ///< the player's inputs reach the vehicle
  bool externalControl = false;     ///< another controller (AI, replay) drives
  bool ineffectiveBehavior = false; ///< the vehicle ignores the handling presets

  // --- published state ----------------------------------------------------------------------
  float engineRPM = 0.0f;           ///< RPM, copy of the engine's
  float minEngineRPM = 800.0f;      ///< RPM
  float maxEngineRPM = 8000.0f;     ///< RPM
  int currentGear = 0;              ///< 0 = first forward gear
  float currentGearRatio = 1.0f;
  float lastGearRatio = 1.0f;       ///< ratio of the highest gear
  float differentialRatio = 1.0f;   ///< final drive
  float speed = 0.0f;               ///< km/h, forward; negative when rolling backwards
  float wheelRPM2Speed = 0.0f;      ///< km/h implied by the powered wheels
  float maximumSpeed = 0.0f;        ///< km/h at maximum RPM in the highest gear
  float tractionWheelRPM2EngineRPM = 0.0f;     ///< RPM the powered wheels imply for the engine
  float targetWheelSpeedForCurrentGear = 0.0f; ///< km/h at the current RPM in the current gear
  float producedEngineTorque = 0.0f;       ///< N·m
  float producedGearboxTorque = 0.0f;      ///< N·m
  float producedDifferentialTorque = 0.0f; ///< N·m
  int direction = 1;                ///< -1 while reverse is engaged
  bool engineStarting = false;
  bool engineRunning = false;
  bool shiftingNow = false;
  bool reversingNow = false;
  float steerAngle = 0.0f;          ///< degrees, front axle

  float fuelInput_V = 0.0f;
  float throttleInput_V = 0.0f;
  float brakeInput_V = 0.0f;
  float steerInput_V = 0.0f;
  float handbrakeInput_V = 0.0f;
  float clutchInput_V = 0.0f;       ///< 1 = disengaged
  float gearInput_V = 1.0f;         ///< 0 in neutral or park
  float nosInput_V = 0.0f;

  float throttleInput_P = 0.0f, brakeInput_P = 0.0f, steerInput_P = 0.0f, handbrakeInput_P = 0.0f,
        clutchInput_P = 0.0f, nosInput_P = 0.0f;

  bool lowBeamLights = false, highBeamLights = false, indicatorsLeftLights = false, indicatorsRightLights = false,
       indicatorsAllLights = false;

  float physicalSpeed() const { return speed; }
  float absoluteSpeed() const { return speed < 0 ? -speed : speed; }
  /// True when an axle of the axle manager touches the ground.
  bool IsGrounded();

  // --- operations ---------------------------------------------------------------------------
  void SetCanControl(bool state) { canControl = state; }
  /// Engine on at once (no start-up delay).
  void StartEngine();
  void KillEngine();
  void SetEngine(bool state);
  /// Applies the selected handling preset after the next physics step.
  void CheckBehavior();
  void OnWheelDeflated();
  void OnWheelInflated();
  void ResetVehicle() override;

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnCollisionStart(const engine::Collision& c) override;
  void OnCollisionStay(const engine::Collision& c) override;
  void OnCollisionEnd(const engine::Collision& c) override;

 private:
  engine::Routine ApplyBehaviorAfterStep();
  void PlayerInputs();
  void AppliedInputs();
  void DriveTrainState();
  bool AnnouncesItself();
};
