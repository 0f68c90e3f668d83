/*
 * Applies speed-dependent forces to the vehicle's body each physics step and rights it after a
 * roll-over. SetCenterOfMass puts the body's centre of mass at the marker supplied by COM, once at
 * start and again each step when dynamicCOM is set. OnPhysicsStep then adds downforce, air
 * resistance and, on the ground, rolling resistance, and runs RollOverCheck last. The forces are
 * given in the body's own frame, so they turn with the vehicle.
 */
#include "vehicle/wheels/NUVEK_AeroDynamics.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Mathf;
using engine::Vector3;

namespace {
// Roll-over reset: a car slower than this, rolled between the two angles for autoResetTime, is
// lifted and set upright.
constexpr float kRollOverMaxSpeed = 5.0f;     // km/h
constexpr float kRollOverMinRoll = 60.0f;     // degrees
constexpr float kRollOverMaxRoll = 300.0f;    // degrees (-60)
constexpr float kRollOverLift = 3.0f;         // m
}  // namespace

void NUVEK_AeroDynamics::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("com", com);
  r.Field("downForce", downForce);
  r.Field("airResistance", airResistance);
  r.Field("wheelResistance", wheelResistance);
  r.Field("dynamicCOM", dynamicCOM);
  r.Field("autoReset", autoReset);
  r.Field("autoResetTime", autoResetTime);
}

void NUVEK_AeroDynamics::Reload() { autoResetTimer = 0.0f; }

engine::Transform* NUVEK_AeroDynamics::COM() {
  if (com) return com.get();
  if (engine::Transform* child = transform()->Find("COM")) {
    com = child;
  } else if (engine::World* w = world()) {
    engine::GameObject* marker = w->CreateObject("COM", transform());
    marker->transform()->SetLocalPosition(Vector3(0.0f, -0.3f, 0.0f));
    com = marker->transform();
  }
  return com.get();
}

engine::Rigidbody* NUVEK_AeroDynamics::Body() {
  NUVEK_CarController* car = CarController();
  return car ? car->Rigid() : nullptr;
}

void NUVEK_AeroDynamics::SetCenterOfMass() {
  engine::Rigidbody* body = Body();
  engine::Transform* marker = COM();
  if (body && marker) body->SetCenterOfMass(transform()->InverseTransformPoint(marker->position()));
}

void NUVEK_AeroDynamics::OnStart() {
  NUVEK_Component::OnStart();
  SetCenterOfMass();
}

void NUVEK_AeroDynamics::OnPhysicsStep() {
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = Body();
  if (!car || !body) return;
  if (dynamicCOM) SetCenterOfMass();
  const float absSpeed = std::fabs(car->speed);
  const float direction = static_cast<float>(car->direction);

  // Downforce grows with speed; air resistance opposes the engaged gear's direction.
  body->AddRelativeForce(Vector3(0.0f, -downForce * absSpeed, 0.0f));
  // At 90 km/h with the default factor the clamped share is 90 / 180 = 0.5, so the force is 10 ×
  // 50 × 0.5 = 250 N.
  body->AddRelativeForce(Vector3(0.0f, 0.0f, -airResistance * 50.0f * Mathf::Clamp01(absSpeed / 180.0f) * direction));

  // Rolling resistance against the motion, while the throttle is released.
  if (car->IsGrounded()) {
    // The sign comes from the actual motion, not the gear, so a car rolling backwards in a forward
    // gear is still slowed.
    const float s = transform()->InverseTransformDirection(body->velocity()).z < 0.0f ? -1.0f : 1.0f;
    // The speed factor lets the force vanish at standstill: at 0.5 km/h, with the throttle
    // released and the default factor, it is 75 N instead of 150.
    body->AddRelativeForce(
        Vector3(0.0f, 0.0f, -wheelResistance * Mathf::Min(absSpeed, 1.0f) * (1.0f - car->throttleInput_V) * 15.0f * s));
  }
  if (autoReset) RollOverCheck();
}

void NUVEK_AeroDynamics::RollOverCheck() {
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = Body();
  // Relies on the caller having found both car and body, as neither is tested here.
  if (std::fabs(car->speed) >= kRollOverMaxSpeed || body->isKinematic) return;
  engine::Transform* root = car->transform();
  const float roll = root->eulerAngles().z;
  // Roll runs from 0 to 360 degrees: 350 is a lean of 10 degrees and passes as upright, while 180
  // lies on the roof and counts.
  if (roll <= kRollOverMinRoll || roll >= kRollOverMaxRoll) return;
  autoResetTimer += engine::Time::deltaTime();
  if (autoResetTimer <= autoResetTime) return;
  root->SetPositionAndRotation(root->position() + Vector3(0.0f, kRollOverLift, 0.0f),
                               engine::Quaternion::Euler(0.0f, root->eulerAngles().y, 0.0f));
  autoResetTimer = 0.0f;
}

NUVEK_REGISTER_COMPONENT(NUVEK_AeroDynamics);
