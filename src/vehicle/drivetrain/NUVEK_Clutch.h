#pragma once
// The clutch between engine and gearbox. Each frame it works out how far it is disengaged,
// by itself from engine speed, throttle and road speed or from the driver's clutch control;
// each physics step it passes on the share of the engine torque it transmits.
#include "vehicle/framework/NUVEK_Component.h"
#include "vehicle/drivetrain/NUVEK_Output.h"

class NUVEK_Clutch : public NUVEK_Component {
 public:
  bool overrideClutch = false;        ///< position set from outside (OverrideInput); the frame step skips
  float clutchInput = 1.0f;           ///< 0..1 smoothed position: 1 = fully disengaged, 0 = engaged
  float clutchInputRaw = 1.0f;        ///< 0..1 target position
  float clutchInputRaw2 = 1.0f;       ///< kept for data; not read by the clutch
  float clutchInertia = 0.125f;       ///< s, smoothing time base (the smoothing time is 4 × this)
  bool automaticClutch = true;        ///< the clutch works itself
  bool forceToNeutralWhileShifting = true;     ///< disengage during gear shifts
  bool forceToNeutralWhileHandbraking = true;  ///< disengage while the handbrake is pulled
  float engageRPM = 1000.0f;          ///< RPM above which the automatic clutch engages
  float receivedTorqueAsNM = 0.0f;    ///< N·m received from the engine
  float producedTorqueAsNM = 0.0f;    ///< N·m passed on
  NUVEK_Event_Output outputEvent;     ///< listeners (normally the gearbox), data
  NUVEK_Output output;                ///< record reused for every push
  float velocity = 0.0f;              ///< rate state of the smoothing, 1/s
  float clutchInputRawOld = 0.0f;     ///< kept for data; not read by the clutch

  /// Stores the torque the engine hands over.
  void ReceiveOutput(NUVEK_Output* received);
  /// Sets the position and its target at once (with overrideClutch).
  void OverrideInput(float targetInput);
  /// Back to rest: fully disengaged, no torque.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  /// The frame step: target and smoothed position over dt seconds.
  void UpdateInput(float dt);
  /// The physics step: transmitted torque, pushed to the listeners.
  void PushOutput();
};
