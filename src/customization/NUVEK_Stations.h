#pragma once
// Zones in the world that act on vehicles driving into them: a gas station refills the tank, a
// customization station opens the customization panel, teleport zones move the vehicle to a
// set place.
#include <vector>

#include "engine/core/Transform.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_CarController;
namespace engine {
class Collider;
}

/// The vehicle behind a collider: the first car controller on its object or above.
NUVEK_CarController* NUVEK_VehicleOf(engine::Collider* collider);

class NUVEK_GasStation : public NUVEK_GenericComponent {
 public:
  float refillSpeed = 1.0f;  ///< l added per second while a vehicle stands in the zone
  void Reflect(engine::Reflector& r) override;
  void OnTriggerStay(engine::Collider* other) override;

 private:
  // Vehicles served in the step of servedAt_: a vehicle whose several colliders stay in the zone
  // is refilled once per step, not once per collider.
  std::vector<NUVEK_CarController*> served_;
  double servedAt_ = -1.0;
};

class NUVEK_CustomizationStation : public NUVEK_GenericComponent {
 public:
  void OnTriggerEnter(engine::Collider* other) override;
};

class NUVEK_Teleporter : public NUVEK_GenericComponent {
 public:
  engine::Ref<engine::Transform> spawnPoint;  ///< where vehicles are sent
  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider* other) override;
};

class NUVEK_TransportOnTrigger : public NUVEK_GenericComponent {
 public:
  engine::Ref<engine::Transform> transportToHere;  ///< where vehicles are sent
  bool resetVelocity = true;  ///< stop the vehicle
  bool resetRotation = true;  ///< turn it to the target's heading (else it keeps its own)
  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider* other) override;
};
