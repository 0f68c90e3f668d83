#pragma once
// Base of the customization managers: vehicle components that the car controller initializes
// as upgrade components too.
#include "vehicle/framework/NUVEK_Component.h"

class NUVEK_UpgradeComponent : public NUVEK_Component, public INUVEK_UpgradeComponent {
 public:
  void Initialize(NUVEK_CarController* connectedCarController) override {
    NUVEK_Component::Initialize(connectedCarController);
  }
};
