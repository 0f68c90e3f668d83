#pragma once
// Makes one of a scene's vehicles the player's when the scene starts (until the garage's spawner
// chooses it), drivable and with its engine running.
#include "engine/core/Component.h"

class NUVEK_CarController;

class StartPlayerVehicle : public engine::Component {
 public:
  engine::Ref<NUVEK_CarController> vehicle;  ///< the vehicle to drive
  bool engineRunning = true;
  bool lowBeams = false;  ///< headlights on from the start (night scenes)

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
};
