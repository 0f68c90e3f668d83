#pragma once
// Nitrous: while the driver holds the nitrous control at full throttle the engine's torque is
// multiplied for as long as the bottle lasts; the bottle refills after a pause.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Nos : public NUVEK_Component {
 public:
  bool nosInUse = false;         ///< boost active this frame
  float torqueMultiplier = 1.5f; ///< engine torque factor while boosting
  float amount = 1.0f;           ///< 0..1, bottle level (timer / durationTime)
  float durationTime = 3.0f;     ///< s of boost in a full bottle
  float timer = 3.0f;            ///< s of boost left
  float regenerateTime = 2.0f;   ///< s after the last boost before the bottle refills
  float regenerateTimer = 1.0f;  ///< s since the last boost frame
  float regenerateRate = 1.0f;   ///< s of boost refilled per second once refilling

  /// Back to rest: no boost.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;
  /// The frame step over dt seconds (nothing without an engine).
  void UpdateNos(float dt);
};
