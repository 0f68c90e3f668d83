#pragma once
// Speed limiter: caps the vehicle's speed in each gear by cutting the engine's fuel whenever the
// speed is above that gear's limit.
#include <vector>

#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_Limiter : public NUVEK_Component {
 public:
  std::vector<float> limitSpeedAtGear;  ///< km/h, one limit per gear index (999 = no limit)
  bool limitingNow = false;             ///< the fuel is being cut for speed

  /// Fills one limit of 999 km/h per gear of the vehicle's gearbox; without a gearbox logs an
  /// error and switches the limiter off. Run at creation when the data gives no limits.
  void SetupLimits();
  /// Back to rest: not limiting.
  void Reload();

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnFrame() override;
  /// The frame step (nothing without a gearbox).
  void UpdateLimiter();

 private:
  bool warnedMissingLimit_ = false;
};
