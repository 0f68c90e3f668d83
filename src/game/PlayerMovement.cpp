/*
 * Each frame turns the walker first and then moves it, so the step follows the new heading. Mouse
 * and key axes are added to the touch values of FPPTouchArea. With a character controller the step
 * includes gravity; without one the position is set directly.
 */
#include "game/PlayerMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/FPPTouchArea.h"

void PlayerMovement::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("moveSpeed", moveSpeed);
  r.Field("mouseSensitivity", mouseSensitivity);
  r.Field("playerCamera", playerCamera);
}

void PlayerMovement::OnStart() {
  controller = gameObject()->GetComponent<engine::CharacterController>();
  engine::Input::SetCursorLockState(engine::CursorLockMode::Locked);
}

void PlayerMovement::OnFrame() {
  const engine::Vector2 look = FPPTouchArea::TakeLook();
  const float mx = (engine::Input::GetAxis("Mouse X") + look.x) * mouseSensitivity;
  const float my = (engine::Input::GetAxis("Mouse Y") + look.y) * mouseSensitivity;
  // Clamping the stored angle keeps overshoot from piling up: at -79, a my of 3 gives -82, held at
  // -80, and moving back responds at once.
  xRotation = std::clamp(xRotation - my, -kPitchLimit, kPitchLimit);
  if (engine::Transform* cam = playerCamera.get()) cam->SetLocalRotation(engine::Quaternion::Euler(xRotation, 0.0f, 0.0f));
  engine::Transform* t = transform();
  t->SetLocalRotation(t->localRotation() * engine::Quaternion::AngleAxis(mx, engine::Vector3::up()));

  const engine::Vector2 walk = FPPTouchArea::walkInput;
  // Keys and touch together cannot exceed full speed: 1 + 0.5 is cut to 1.
  const float h = std::clamp(engine::Input::GetAxis("Horizontal") + walk.x, -1.0f, 1.0f);
  const float v = std::clamp(engine::Input::GetAxis("Vertical") + walk.y, -1.0f, 1.0f);
  const float dt = engine::Time::deltaTime();
  engine::Vector3 move = (t->right() * h + t->forward() * v) * (moveSpeed * dt);
  if (engine::CharacterController* cc = controller.get()) {
    // Walking is level whatever the walker's tilt; gravity pulls it down to the ground.
    fallSpeed = cc->isGrounded ? 0.0f : fallSpeed - engine::Physics::gravity().y * dt;
    // Replaces any vertical part of the step. With gravity at -10 and dt at 0.02, the first
    // airborne frame has fallSpeed 0.2 and drops 0.004 m.
    move.y = -fallSpeed * dt;
    cc->Move(move);
  } else {
    t->SetPosition(t->position() + move);
  }
}

NUVEK_REGISTER_COMPONENT(PlayerMovement);
