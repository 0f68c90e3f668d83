#pragma once
// Marks where the wheel view sits on a vehicle; the player camera's WHEEL mode mounts on it.
#include "engine/core/Routine.h"
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_WheelCamera : public NUVEK_Component {
 public:
  /// Turns the mount body's interpolation off after the next physics step; nothing without a body.
  void FixShake();
  /// Nothing to reset between uses.
  void Reload() {}

 private:
  engine::Routine FixShakeAfterStep();
};
