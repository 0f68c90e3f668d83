/*
 * Holds the clutch's input and the torque it produces.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"

class NUVEK_Clutch : public NUVEK_Component {
 public:
  float clutchInput = 0.0f;  ///< 1 = disengaged
  float producedTorqueAsNM = 0.0f;
  void Reload() {}
};
