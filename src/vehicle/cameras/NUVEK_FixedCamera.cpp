/*
 * Films the player's vehicle from a roadside spot. While canTrackNow is set, OnLateFrame writes
 * the zoom into the player camera's targetFieldOfView, turns the rig toward a point ahead of the
 * vehicle and calls ChangePosition once the vehicle is beyond maxDistance. ChangePosition casts a
 * ray near the vehicle's heading and places the rig by an obstacle or, failing that, in the air.
 * The camera's FIXED step also calls it when the view is blocked.
 */
#include "vehicle/cameras/NUVEK_FixedCamera.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/cameras/NUVEK_Camera.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

NUVEK_REGISTER_COMPONENT(NUVEK_FixedCamera);

namespace {
constexpr float kNearFov = 70.0f;     // degrees, start of the zoom while the vehicle is close
constexpr float kSpreadDegrees = 15.0f;
constexpr float kStepTowardVehicle = 3.0f;  // m from an obstacle toward the vehicle
}  // namespace

void NUVEK_FixedCamera::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("maxDistance", maxDistance);
  r.Field("minimumFOV", minimumFOV);
  r.Field("maximumFOV", maximumFOV);
}

void NUVEK_FixedCamera::OnLateFrame() {
  if (!canTrackNow) return;
  NUVEK_Camera* camera = NUVEK_Camera::ScenePlayerCamera();
  NUVEK_CarController* vehicle = camera ? camera->cameraTarget.playerVehicle.get() : nullptr;
  if (!vehicle) return;
  Transform* target = vehicle->transform();
  Transform* self = transform();
  const float speed = std::fabs(vehicle->speed);

  // Zoom in as the vehicle gets further away.
  distance = (self->position() - target->position()).magnitude();
  const float start = distance > maxDistance / 10.0f ? maximumFOV : kNearFov;
  // With the default fields, 20 m gives t = 20 × 1.5 / 50 = 0.6 and a view of 60 − 40 × 0.6 = 36
  // degrees. From about 33.3 m on, t is held at 1 and the view stays at 20 degrees.
  const float t = Mathf::Clamp(distance * 1.5f / maxDistance, 0.0f, 1.0f);
  camera->targetFieldOfView = start + (minimumFOV - start) * t;

  // Aim ahead of the vehicle, drift back along its path, and look.
  targetPosition = target->position() + target->rotation() * Vector3(0.0f, 0.0f, speed * 0.05f);
  self->Translate(-target->forward() * (speed / 50.0f * engine::Time::deltaTime()));
  self->LookAt(targetPosition);

  if (distance > maxDistance) ChangePosition();
}

void NUVEK_FixedCamera::ChangePosition() {
  NUVEK_Camera* camera = NUVEK_Camera::ScenePlayerCamera();
  NUVEK_CarController* vehicle = camera ? camera->cameraTarget.playerVehicle.get() : nullptr;
  if (!vehicle) return;
  Transform* target = vehicle->transform();
  Transform* self = transform();
  engine::Random& random = engine::Random::Global();
  const float angle = random.Range(-kSpreadDegrees, kSpreadDegrees);
  const Vector3 dir = Quaternion::AngleAxis(angle, target->up()) * target->forward();

  // Against the first obstacle ahead, stepped back toward the vehicle.
  const auto hits = engine::Physics::RaycastAll(target->position(), dir, maxDistance, 0xFFFFFFFFu,
                                                engine::QueryTriggers::Ignore);
  for (const engine::RaycastHit& hit : hits) {
    if (!hit.collider || hit.collider->isTrigger) continue;
    // The ray starts at the vehicle's own position, so its own colliders must not count as
    // obstacles.
    if (hit.collider->transform()->IsChildOf(target)) continue;
    self->SetPosition(hit.point);
    // Must come before the step: facing the vehicle makes the rig's local z axis lead away from
    // the obstacle.
    self->LookAt(target->position());
    self->Translate(Vector3(0.0f, 0.0f, kStepTowardVehicle));
    return;
  }
  // Open road: up in the air, out ahead.
  self->SetPosition(target->position() + Vector3::up() * random.Range(2.5f, 7.5f));
  // By default 45 m out, so on level ground the rig starts within maxDistance and is not moved
  // again at once.
  self->SetPosition(self->position() + dir * (maxDistance * 0.9f));
}
