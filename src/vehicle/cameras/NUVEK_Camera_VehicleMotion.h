#pragma once
// What the player camera's files read of the followed vehicle's motion (the frame hooks in
// NUVEK_Camera.cpp and the chase in NUVEK_Camera_Chase.cpp). Internal to the camera.
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace nuvek_camera {

/// The vehicle's body velocity in its own frame (m/s); zero without a body.
inline engine::Vector3 LocalVelocity(NUVEK_CarController* v) {
  engine::Rigidbody* body = v->Rigid();
  return body ? v->transform()->InverseTransformDirection(body->velocity()) : engine::Vector3::zero();
}

/// World velocity of the vehicle's body (m/s); zero without a body.
inline engine::Vector3 WorldVelocity(NUVEK_CarController* v) {
  engine::Rigidbody* body = v->Rigid();
  return body ? body->velocity() : engine::Vector3::zero();
}

/// s of an orbit left alone before it may swing back (the orbit step and the held orbit share it).
inline constexpr float kOrbitResetSeconds = 2.0f;

}  // namespace nuvek_camera
