/*
 * Holds the gear ratios, the shift settings and the present gear state.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"
#include <vector>

class NUVEK_Gearbox : public NUVEK_Component {
 public:
  std::vector<float> gearRatios{4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
  // Must stay below gearRatios.size(): 0 to 5 with the six default ratios.
  int currentGear = 0;             ///< index into gearRatios, 0 = first
  bool reverseGearEngaged = false;
  bool shiftingNow = false;
  float gearInput = 0.0f;          ///< 0..1 engagement
  float shiftThreshold = 0.8f;
  float shiftingTime = 0.2f;       ///< seconds
  float producedTorqueAsNM = 0.0f;
  void Reload() {}
};
