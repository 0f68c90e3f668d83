#pragma once
// The front bump: a key press kicks the body upward at the front axle, an impulse that lifts the
// car and pitches its nose up. Only a vehicle under the player's control answers the key, so a
// parked car (the one left behind while walking, the garage's showroom cars) stays put.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/Key.h"
#include "engine/physics/Rigidbody.h"

class CarFrontBump : public engine::Component {
 public:
  engine::Key bumpKey = engine::Key::B;      ///< data: the key's control name ("h")
  float bumpForce = 500.0f;                 ///< N·s, the impulse
  engine::Ref<engine::Transform> frontAxle;  ///< where the push goes in
  engine::Ref<engine::Rigidbody> carRb;      ///< found on this object at start

  void DoFrontBump();

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;
};
