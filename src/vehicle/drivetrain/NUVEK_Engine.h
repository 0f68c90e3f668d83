#pragma once
// The engine: turns the driver's throttle into engine speed and torque. Each frame it works out
// the fuel (throttle plus the automatic idle control, cut by the rev limiter or when it is off);
// each physics step it integrates its speed, runs the turbocharger, reads its torque curve, cuts
// torque when the wheels overrun it and pushes the torque to its listeners (normally the clutch).
#include "engine/math/Curve.h"
#include "vehicle/framework/NUVEK_Component.h"
#include "vehicle/drivetrain/NUVEK_Output.h"

class NUVEK_Engine : public NUVEK_Component {
 public:
  // --- set by data, in the order Reflect() lists them ------------------------------------------
  bool overrideEngineRPM = false;  ///< speed and fuel are set from outside (OverrideRPM); own steps skip
  bool engineRunning = true;       ///< engine is running (data: running at start)
  float minEngineRPM = 750.0f;     ///< RPM, idle speed
  float maxEngineRPM = 7000.0f;    ///< RPM, maximum speed
  /// Torque fraction (1 = maximumTorqueAsNM) over engine speed in RPM; flat tangents, ends held.
  engine::Curve NMCurve{{750.0f, 0.8f}, {4500.0f, 1.0f}, {7000.0f, 0.85f}};
  bool autoCreateNMCurve = true;   ///< authoring switch; not read while driving
  float maxTorqueAtRPM = 4500.0f;  ///< RPM, authoring value; not read while driving
  bool engineRevLimiter = true;    ///< cut fuel at 97.5 % of maxEngineRPM
  bool turboCharged = false;       ///< has a turbocharger
  float maxTurboChargePsi = 12.0f; ///< psi, full boost
  float turboChargerCoEfficient = 1.75f;  ///< torque factor at full boost
  float engineFriction = 0.2f;     ///< 1/s, speed loss per second as a fraction of maxEngineRPM
  float engineInertia = 0.15f;     ///< s, smoothing time of the engine speed
  float maximumTorqueAsNM = 300.0f;  ///< N·m at curve factor 1 (the engine upgrade raises it)
  NUVEK_Event_Output outputEvent;  ///< listeners of the engine's torque (normally the clutch)

  // --- run-time state -----------------------------------------------------------------------
  bool engineStarting = false;     ///< the one-second start-up is in progress
  float engineRPM = 0.0f;          ///< RPM, current engine speed
  float wantedEngineRPMRaw = 0.0f; ///< RPM, target the engine speed follows
  float engineVelocity = 0.0f;     ///< RPM/s, rate state of the speed smoothing
  bool cutFuel = false;            ///< fuel is cut (rev limiter, speed limiter)
  float turboChargePsi = 0.0f;     ///< psi, current boost
  float turboChargePsi_Old = 0.0f; ///< psi, boost of the previous step
  bool turboBlowOut = false;       ///< boost is being released (throttle closed while boost falls)
  float multiplier = 1.0f;         ///< torque factor for the next step only (nitrous), then back to 1
  float fuelInput = 0.0f;          ///< 0..1, fuel actually given
  float idleInput = 0.0f;          ///< 0..1, automatic idle fuel
  float producedTorqueAsNM = 0.0f; ///< N·m produced this step
  NUVEK_Output output;             ///< record reused for every push

  /// Starts the engine with a one-second start-up; nothing while running or starting.
  void StartEngine();
  /// Stops the engine at once.
  void StopEngine();
  /// Sets the engine speed from outside (together with overrideEngineRPM).
  void OverrideRPM(float targetRPM);
  /// Torque factor for the next torque computation only.
  void Multiply(float factor);
  /// Back to rest: idle speed when running, 0 when stopped.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // The per-step stages, in the order the physics step runs them (public for tests and tools).
  /// Fuel and idle control from the throttle (frame step).
  void UpdateFuel();
  /// Speed integration towards the wanted speed over dt seconds.
  void UpdateEngineRPM(float dt);
  void UpdateTurbo();
  void UpdateTorque();
  /// Cuts torque when the wheels turn the drive train faster than the engine runs.
  void ApplyTorqueFeedback();
  /// Hands the produced torque to the listeners.
  void PushOutput();

 private:
  engine::Routine StartEngineRoutine();
  /// True while the vehicle's speed limiter is cutting fuel.
  bool SpeedLimited();
  engine::RoutineId startRoutine_ = 0;  ///< the start-up routine, 0 for none
  // A factor asked for in a frame holds for every physics step of the next frame (one, or two or
  // more when the frame rate is below the step rate), so a boost does not weaken at low frame rates.
  float armedMultiplier_ = 1.0f;  ///< torque factor asked for in frame armedFrame_
  int64_t armedFrame_ = -2;       ///< frame number of the last Multiply() (-2: none)
};

