// The player camera's chase (TPS mode): the orbit step that runs before it, the default chase
// (TPS2) and the first chase variant (TPS1, the TPS() step).
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "vehicle/cameras/NUVEK_Camera.h"
#include "vehicle/cameras/NUVEK_Camera_VehicleMotion.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;
using nuvek_camera::kOrbitResetSeconds;
using nuvek_camera::LocalVelocity;
using nuvek_camera::WorldVelocity;

namespace {
constexpr float kChaseFullFovSpeed = 150.0f;   // km/h at which the chase reaches TPSMaximumFOV
constexpr float kOrbitResetSpeed = 25.0f;      // km/h from which an idle orbit swings back
constexpr float kFreeFallAfter = 1.0f;         // s of game time before airborne damping applies
constexpr float kLookBackDegrees = 180.0f;     // degrees, heading offset of the rearward view

// TPS2
constexpr float kTurnRatePerDamping = 10.0f;   // 1/s: the chase turns TPSRotationDamping × this of the way per second
constexpr float kSlideTiltLimit = 10.0f;       // m/s of sideways slide at which the tilt is greatest
constexpr float kSlideTiltPerSpeed = 0.04f;    // s/m: share of TPSTiltMaximum per m/s of slide
constexpr float kDynamicLagGain = 50.0f;       // 1/s: the camera moves back with the point by this × the step
constexpr float kDynamicPitchGain2 = 300.0f;   // degrees per m·s: pitch from the point's lag times the step

// TPS1
constexpr float kAirborneDamping = -10.0f;     // damping in the air: a smooth time of 1 − this = 11 s
constexpr float kLookBackDamping = 1.0f;       // damping while looking back: a smooth time of 0, immediate
constexpr float kOrbitSmoothTime = 0.025f;     // s, the heading follows an orbit this quickly
constexpr float kDynamicPitchGain1 = 500.0f;   // degrees per m·s: pitch from the point's lag times the step
constexpr float kWorldSlideTiltScale = 250.0f; // m/s: the tilt share is clamp(u, −1, 1) × |u| over this

// Chase field of view for a speed: widens from the minimum at rest to the maximum at 150 km/h.
float ChaseFov(const NUVEK_Camera& c, float speed) {
  return c.TPSMinimumFOV + (c.TPSMaximumFOV - c.TPSMinimumFOV) * std::min(std::fabs(speed) / kChaseFullFovSpeed, 1.0f);
}

// The chase is airborne: free fall is on, the first second of game time is over and no wheel touches.
bool InFreeFall(const NUVEK_Camera& c, NUVEK_CarController* v) {
  return c.TPSFreeFall && Time::time() >= kFreeFallAfter && !v->IsGrounded();
}
}  // namespace

void NUVEK_Camera::ORBIT() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  if (orbitX != oldOrbitX) {
    // An orbit that begins starts from the vehicle's heading, not from 0. A heading of exactly 0
    // is taken as 360 (the same direction), since an orbit angle of 0 means "no orbit".
    if (oldOrbitX == 0.0f && orbitX != 0.0f) {
      const float heading = v->transform()->eulerAngles().y;
      orbitX = orbitX_Smoothed = oldOrbitX = heading == 0.0f ? 360.0f : heading;
    } else
      oldOrbitX = orbitX;
    orbitResetTimer = kOrbitResetSeconds;
  }
  if (orbitY != oldOrbitY) {
    oldOrbitY = orbitY;
    orbitResetTimer = kOrbitResetSeconds;
  }
  // A held orbit is still the player's: the wait before the swing back starts when it is let go.
  if (orbitHolding) orbitResetTimer = kOrbitResetSeconds;
  if (orbitResetTimer > 0.0f) orbitResetTimer -= Time::deltaTime();
  // Left alone at speed, the chase swings back behind the vehicle.
  if (orbitReset && orbitResetTimer <= 0.0f && std::fabs(v->speed) >= kOrbitResetSpeed) orbitX = orbitY = 0.0f;
}

void NUVEK_Camera::TPS2() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  Transform* cam = transform();
  Transform* vt = v->transform();
  const float dt = Time::deltaTime();

  // Last frame's pitch and tilt off; the viewing sense along the vehicle.
  cam->SetRotation(TPSLastRotation);
  direction = TPSAutoReverse ? v->direction : 1;
  if (lookBackNow) direction = -direction;

  // Turn toward the vehicle's axis (held still in the air).
  const Vector3 look = Quaternion::LookRotation(vt->forward() * static_cast<float>(direction), Vector3::up()).eulerAngles();
  const Vector3 own = cam->eulerAngles();
  const float x = TPSLockX ? look.x : own.x;
  const float y = TPSLockY ? look.y : own.y;
  const float z = TPSLockZ ? vt->eulerAngles().z : 0.0f;
  const float k = InFreeFall(*this, v) ? 0.0f : TPSRotationDamping;
  cam->SetRotation(Quaternion::Slerp(cam->rotation(), Quaternion::Euler(x, y, z), Mathf::Clamp01(k * kTurnRatePerDamping * dt)));

  // Orbit angles replace the chase's own.
  Vector3 e = cam->eulerAngles();
  if (useOrbitInTPSCameraMode) {
    if (orbitY != 0.0f) {
      e.x = orbitY_Smoothed;
      e.z = 0.0f;
    }
    if (orbitX != 0.0f) {
      e.y = orbitX_Smoothed;
      e.z = 0.0f;
    }
  }
  cam->SetRotation(Quaternion::Euler(e));

  // Behind and above the anchor.
  Vector3 position = vt->position() + vt->rotation() * TPSOffset;
  position -= cam->forward() * TPSDistance;
  position += Vector3::up() * TPSHeight;
  cam->SetPosition(position);

  float p = 0.0f;
  if (Transform* point = TPSAccelerationPoint.get(); TPSDynamic && point) {
    const float step = Time::fixedDeltaTime();
    cam->SetPosition(cam->position() - (vt->position() - point->position()) * step * kDynamicLagGain);
    p = vt->InverseTransformDirection((point->position() - vt->position()) * step * kDynamicPitchGain2).z;
  }
  if (useOcclusion) OccludeRay(vt->position());
  TPSLastRotation = cam->rotation();

  // Lean with the vehicle's sideways slide, pitch down, widen with speed.
  const float w = LocalVelocity(v).x;
  TPSTiltAngle = TPSTiltMaximum * (Mathf::Clamp(w, -kSlideTiltLimit, kSlideTiltLimit) * kSlideTiltPerSpeed) * TPSTiltMultiplier;
  cam->SetRotation(cam->rotation() * Quaternion::Euler(TPSPitch + p, 0.0f, TPSYaw + TPSTiltAngle));
  targetFieldOfView = ChaseFov(*this, v->speed);
}

void NUVEK_Camera::TPS() {
  NUVEK_CarController* v = cameraTarget.playerVehicle.get();
  if (!v) return;
  Transform* cam = transform();
  Transform* vt = v->transform();
  const float dt = Time::deltaTime();

  cam->SetRotation(TPSLastRotation);
  direction = v->direction;
  const bool forward = !lookBackNow && (direction == 1 || !TPSAutoReverse);
  const float yawOffset = forward ? 0.0f : kLookBackDegrees;
  // Smooth time: 0.5 s by default, immediate while looking back, 11 s in the air.
  float d = lookBackNow ? kLookBackDamping : TPSRotationDamping;
  if (InFreeFall(*this, v)) d = kAirborneDamping;
  const float s = 1.0f - d;

  const Vector3 own = cam->eulerAngles();
  const Vector3 vehicleEuler = vt->eulerAngles();
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (TPSLockX) x = Mathf::SmoothDampAngle(own.x, forward ? vehicleEuler.x : -vehicleEuler.x, xVelocity, s, dt);
  if (useOrbitInTPSCameraMode) {
    if (orbitY != 0.0f) x = orbitY_Smoothed;
    if (TPSLockY) {
      if (orbitX != 0.0f)
        y = Mathf::SmoothDampAngle(own.y, vehicleEuler.y + orbitX_Smoothed, yVelocity, kOrbitSmoothTime, dt);
      else
        y = Mathf::SmoothDampAngle(own.y, vehicleEuler.y + yawOffset, yVelocity, s, dt);
    } else if (orbitX != 0.0f) {
      y = Mathf::SmoothDampAngle(own.y, orbitX_Smoothed, yVelocity, kOrbitSmoothTime, dt);
    }
  } else if (TPSLockY) {
    y = Mathf::SmoothDampAngle(own.y, vehicleEuler.y + yawOffset, yVelocity, s, dt);
  }
  if (TPSLockZ) z = Mathf::SmoothDampAngle(own.z, vehicleEuler.z, zVelocity, s, dt);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;

  const Quaternion r = Quaternion::Euler(x, y, z);
  float p = 0.0f;
  if (Transform* point = TPSAccelerationPoint.get(); TPSDynamic && point)
    p = vt->InverseTransformDirection((point->position() - vt->position()) * Time::fixedDeltaTime() * kDynamicPitchGain1).z;
  cam->SetPositionAndRotation(vt->position() + r * Vector3(0.0f, 0.0f, -TPSDistance) + vt->rotation() * TPSOffset +
                                  Vector3(0.0f, TPSHeight, 0.0f),
                              r);

  targetFieldOfView = ChaseFov(*this, v->speed);
  const float u = WorldVelocity(v).x;
  TPSTiltAngle = TPSTiltMaximum * (Mathf::Clamp(u, -1.0f, 1.0f) * std::fabs(u) / kWorldSlideTiltScale) * TPSTiltMultiplier;
  if (useOcclusion) OccludeRay(vt->position());
  TPSLastRotation = cam->rotation();
  cam->SetRotation(cam->rotation() * Quaternion::Euler(TPSPitch + p, 0.0f, TPSYaw + TPSTiltAngle));
}
