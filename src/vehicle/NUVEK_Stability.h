/*
 * Holds the switches of the driving aids and the strengths of the three helpers.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"

class NUVEK_Stability : public NUVEK_Component {
 public:
  bool ABS = true, ESP = true, TCS = true;
  bool steeringHelper = true, tractionHelper = true, angularDragHelper = false;
  float steerHelperStrength = 0.5f;
  float tractionHelperStrength = 0.5f;
  float angularDragHelperStrength = 0.5f;
  void Reload() {}
};
