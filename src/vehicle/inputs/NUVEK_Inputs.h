#pragma once
// The driver's raw controls as one record: the input manager fills a single shared instance each
// frame and the vehicles' input components and the player camera read it.
#include "engine/core/Reflect.h"
#include "engine/math/Vector.h"

struct NUVEK_Inputs {
  float throttleInput = 0.0f;   ///< 0..1, accelerator
  float brakeInput = 0.0f;      ///< 0..1, brake pedal
  float steerInput = 0.0f;      ///< -1..1, positive steers right
  float handbrakeInput = 0.0f;  ///< 0..1
  float clutchInput = 0.0f;     ///< 0..1, 1 = pedal fully pressed (clutch open)
  float nosInput = 0.0f;        ///< 0..1, nitrous button
  engine::Vector2 mouseInput{}; ///< look input (x, y) for the cameras

  NUVEK_Inputs() = default;
  NUVEK_Inputs(float throttle, float brake, float steer, float handbrake, float clutch, float nos,
               engine::Vector2 mouse)
      : throttleInput(throttle), brakeInput(brake), steerInput(steer), handbrakeInput(handbrake),
        clutchInput(clutch), nosInput(nos), mouseInput(mouse) {}

  /// Every control back to zero.
  void Clear() { *this = NUVEK_Inputs(); }

  void Reflect(engine::Reflector& r) {
    r.Field("throttleInput", throttleInput);
    r.Field("brakeInput", brakeInput);
    r.Field("steerInput", steerInput);
    r.Field("handbrakeInput", handbrakeInput);
    r.Field("clutchInput", clutchInput);
    r.Field("nosInput", nosInput);
    r.Field("mouseInput", mouseInput);
  }
};
