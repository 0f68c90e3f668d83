#pragma once
// Marks where the hood view sits on a vehicle; the player camera's FPS mode mounts on it. The
// mount may carry its own rigid body held to the vehicle by a configurable joint (a view that
// sways with the body); a joint left without a connected body is tied to the vehicle at start.
#include "engine/core/Routine.h"
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_HoodCamera : public NUVEK_Component {
 public:
  /// Turns the mount body's interpolation off after the next physics step (no jitter once the
  /// camera sits on it); nothing without a body.
  void FixShake();
  /// Nothing to reset between uses.
  void Reload() {}

  void OnStart() override;

 private:
  engine::Routine FixShakeAfterStep();
  /// Ties a joint without a connected body to the vehicle, or removes joint and body.
  void CheckJoint();
};
