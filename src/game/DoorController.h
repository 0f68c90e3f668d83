#pragma once
// A door that swings open and shut on its hinge: each toggle turns the hinge toward the other end
// a fraction of the remaining way each frame, and a toggle while it turns reverses it from where
// it stands.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

class DoorController : public engine::Component {
 public:
  // --- authored ------------------------------------------------------------------------------
  float openAngle = 90.0f;  ///< degrees about the hinge's local up axis
  float openSpeed = 2.0f;   ///< fraction of the remaining turn per second
  // --- run-time state ------------------------------------------------------------------------
  bool isOpen = false;
  engine::Ref<engine::Transform> hinge;  ///< authored; the door's own transform when empty
  engine::Quaternion closedRotation{};
  engine::Quaternion openRotation{};

  static constexpr float kDoneDegrees = 0.1f;

  void ToggleDoor();
  engine::Routine RotateDoor();
  /// Degrees between two rotations (0 for near-equal ones).
  static float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b);

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
};

/// The interface button of the doors: swings every door of the car tagged "PlayerCar" (a car
/// without doors is left alone).
class DoorButton : public engine::Component {
 public:
  void ToggleActiveCarDoors();
};
