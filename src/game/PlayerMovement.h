#pragma once
// The walker of the first-person view: the mouse (or a finger on the look area) turns it and
// pitches its camera, the keys (or a finger on the walk area) move it through its character
// controller. The look is per mouse step, not per second; the walk is per second. The walker falls
// under gravity while it has no ground below, so it stays on slopes and steps down off kerbs.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"

class PlayerMovement : public engine::Component {
 public:
  // --- authored ------------------------------------------------------------------------------
  float moveSpeed = 5.0f;         ///< m/s, walking speed
  float mouseSensitivity = 2.0f;  ///< degrees per unit of the mouse axes
  engine::Ref<engine::Transform> playerCamera;  ///< the camera, a child that pitches
  // --- run-time state ------------------------------------------------------------------------
  float xRotation = 0.0f;  ///< degrees, current pitch (negative looks up)
  engine::Ref<engine::CharacterController> controller;  ///< found on this object at start
  float fallSpeed = 0.0f;  ///< m/s downward while in the air

  static constexpr float kPitchLimit = 80.0f;  ///< degrees either way

  void Reflect(engine::Reflector& r) override;
  void OnStart() override;
  void OnFrame() override;
};
