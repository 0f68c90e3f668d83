/*
 * Holds the cinematic rig 10 m in front of the player's vehicle, looking back at it. OnStart makes
 * sure there is a pivot, then OnFrame eases the rig's rotation toward the reverse of the vehicle's
 * heading and derives the position from that rotation. Without a player camera or a vehicle the
 * rig stays put.
 */
#include "vehicle/cameras/NUVEK_CinematicCamera.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/cameras/NUVEK_Camera.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

NUVEK_REGISTER_COMPONENT(NUVEK_CinematicCamera);

namespace {
constexpr float kTurnRate = 3.0f;       // 1/s, share of the turn made per second
constexpr float kStandOff = 10.0f;      // m from the vehicle
}  // namespace

void NUVEK_CinematicCamera::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("pivot", pivot);
  r.Field("targetFOV", targetFOV);
}

void NUVEK_CinematicCamera::OnStart() {
  NUVEK_GenericComponent::OnStart();
  if (pivot) return;
  engine::GameObject* made = world()->CreateObject("Pivot", transform());
  made->transform()->SetLocalPose(Vector3::zero(), Quaternion::identity());
  pivot = made;
}

void NUVEK_CinematicCamera::OnFrame() {
  NUVEK_Camera* camera = NUVEK_Camera::ScenePlayerCamera();
  NUVEK_CarController* vehicle = camera ? camera->cameraTarget.playerVehicle.get() : nullptr;
  if (!vehicle) return;
  Transform* target = vehicle->transform();
  Transform* self = transform();
  // Turn to face the vehicle's front, then stand 10 m out along that facing.
  const Vector3 own = self->eulerAngles();
  // Only the heading comes from the vehicle; pitch and roll stay the rig's own, so slopes do not
  // tip the view.
  const Quaternion facing = Quaternion::Euler(own.x, target->eulerAngles().y + 180.0f, own.z);
  // At 60 frames per second each frame covers 3 / 60 = 5 % of the angle left.
  self->SetRotation(Quaternion::Slerp(self->rotation(), facing, engine::Time::deltaTime() * kTurnRate));
  // Uses the rotation just set, so the vehicle stays centred at 10 m even while the turn lags.
  targetPosition = target->position() - self->rotation() * Vector3(0.0f, 0.0f, kStandOff);
  self->SetPosition(targetPosition);
}
