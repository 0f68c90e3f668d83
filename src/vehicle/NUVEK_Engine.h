#pragma once
#include "vehicle/NUVEK_Component.h"

class NUVEK_Engine : public NUVEK_Component {
 public:
  // Fields read by the car controller; the engine model fills the rest.
  float minEngineRPM = 800.0f;   ///< RPM at idle
  float maxEngineRPM = 8000.0f;  ///< RPM
  bool engineRunning = false;
  bool engineStarting = false;
  float engineRPM = 0.0f;        ///< RPM
  float fuelInput = 0.0f;        ///< 0..1
  float producedTorqueAsNM = 0.0f;
  void Reload() {}
};
