/*
 * Holds the differential's type, its final drive ratio and the torque it produces.
 */
#pragma once
#include "vehicle/NUVEK_Component.h"
#include "vehicle/NUVEK_Types.h"

class NUVEK_Differential : public NUVEK_Component {
 public:
  DifferentialType differentialType = DifferentialType::Limited;
  float finalDriveRatio = 3.73f;
  float producedTorqueAsNM = 0.0f;
  void Reload() {}
};
