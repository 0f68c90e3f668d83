/*
 * Turns the driver's inputs and the torque handed over through ReceiveOutput into steering, drive
 * and brake commands for an axle's two wheels. OnFrame copies the inputs from the car controller.
 * OnPhysicsStep uses the latest copy to move the steering angle and compute the brake torques,
 * applies the anti-roll forces and ends with Output, which scales the torques and passes them on
 * as the isPower, isSteer, isBrake and isHandbrake flags allow. Output also serves an axle with a
 * single wheel, while the anti-roll forces need both.
 */
#include "vehicle/wheels/NUVEK_Axle.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Mathf;
using engine::Vector3;

namespace {
constexpr float kSteerRate = 150.0f;        // degrees per second of steering at steerSpeed 1
constexpr float kHandbrakeEngage = 0.2f;    // 0..1, handbrake input from which the handbrake acts
constexpr float kShareOfEachWheel = 0.5f;   // the axle's brake torque is split evenly over its two wheels
}  // namespace

void NUVEK_Axle::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("leftWheelModel", leftWheelModel);
  r.Field("rightWheelModel", rightWheelModel);
  r.Field("leftWheelCollider", leftWheelCollider);
  r.Field("rightWheelCollider", rightWheelCollider);
  r.Field("antirollForce", antirollForce, {0, 1e7});
  r.Field("isPower", isPower);
  r.Field("isSteer", isSteer);
  r.Field("isBrake", isBrake);
  r.Field("isHandbrake", isHandbrake);
  r.Field("powerMultiplier", powerMultiplier);
  r.Field("steerMultiplier", steerMultiplier);
  r.Field("brakeMultiplier", brakeMultiplier);
  r.Field("handbrakeMultiplier", handbrakeMultiplier);
  r.Field("steerSpeed", steerSpeed, {0, 1e3});
  r.Field("maxBrakeTorque", maxBrakeTorque, {0, 1e6});
  r.Field("maxSteerAngle", maxSteerAngle, {0, 90});
}

// The received values are kept apart from the produced ones because Output multiplies them afresh
// each physics step; scaling the produced values in place would compound powerMultiplier whenever
// no new torque arrives.
void NUVEK_Axle::ReceiveOutput(float left, float right) {
  receivedMotorTorqueLeft_ = producedMotorTorqueNM_Left = left;
  receivedMotorTorqueRight_ = producedMotorTorqueNM_Right = right;
}

void NUVEK_Axle::Reload() {
  throttleInput = brakeInput = steerInput = handbrakeInput = 0.0f;
  steerAngle = 0.0f;
  producedMotorTorqueNM_Left = producedMotorTorqueNM_Right = 0.0f;
  receivedMotorTorqueLeft_ = receivedMotorTorqueRight_ = 0.0f;
  producedBrakeTorqueNM = producedHandbrakeTorqueNM = 0.0f;
  tractionHelpedSidewaysStiffness = 1.0f;
}

namespace {
// The wheel's engine collider is enabled and touches ground.
bool WheelTouches(NUVEK_WheelCollider* wheel) {
  engine::WheelCollider* wc = wheel->WheelCollider();
  return wc && wc->enabled() && wc->isGrounded();
}
}  // namespace

void NUVEK_Axle::OnFrame() {
  // The driver's inputs and the grounded flag.
  if (NUVEK_CarController* car = CarController()) {
    throttleInput = car->throttleInput_P;
    steerInput = car->steerInput_P;
    brakeInput = car->brakeInput_P;
    handbrakeInput = car->handbrakeInput_P;
  }
  NUVEK_WheelCollider* left = leftWheelCollider.get();
  NUVEK_WheelCollider* right = rightWheelCollider.get();
  if (left && right) isGrounded = WheelTouches(left) || WheelTouches(right);
}

void NUVEK_Axle::OnPhysicsStep() {
  NUVEK_WheelCollider* left = leftWheelCollider.get();
  NUVEK_WheelCollider* right = rightWheelCollider.get();
  // Set once: making a reference from a pointer costs more than the comparison.
  if (left && left->connectedAxle.get() != this) left->connectedAxle = this;
  if (right && right->connectedAxle.get() != this) right->connectedAxle = this;

  // Steering moves towards the target at steerSpeed × 150 degrees per second.
  const float target = steerInput * maxSteerAngle;
  // At steerSpeed 1 and a 0.02 s step the angle moves at most 3 degrees, so going from 0 to 30
  // degrees takes ten steps.
  steerAngle = Mathf::MoveTowards(steerAngle, target, engine::Time::deltaTime() * steerSpeed * kSteerRate);

  // Computed anew from the inputs each step, which lets Output scale these two in place without
  // the multipliers piling up.
  producedBrakeTorqueNM = brakeInput * maxBrakeTorque;
  producedHandbrakeTorqueNM = handbrakeInput * maxBrakeTorque;

  AntiRollBars();
  Output();
}

namespace {
// Travel of one wheel from its last contact: 0 fully compressed, 1 fully extended or airborne.
float Travel(NUVEK_WheelCollider* wheel) {
  if (!wheel->isGrounded) return 1.0f;
  engine::WheelCollider* wc = wheel->WheelCollider();
  // A contact below the wheel's origin has a negative y: with y -0.45, radius 0.35 and suspension
  // distance 0.2, the travel is (0.45 - 0.35) / 0.2 = 0.5.
  const float y = wheel->transform()->InverseTransformPoint(wheel->wheelHit.point).y;
  const float d = wc->suspensionDistance;
  // A suspension distance of 0 counts as fully compressed, which avoids dividing by zero.
  return d > 0.0f ? (-y - wc->radius) / d : 0.0f;
}

// The wheel's last contact is real: it has a collider and a point other than the origin.
bool HasContact(NUVEK_WheelCollider* wheel) {
  return wheel->wheelHit.collider != nullptr && !wheel->wheelHit.point.IsZero();
}
}  // namespace

void NUVEK_Axle::AntiRollBars() {
  NUVEK_WheelCollider* left = leftWheelCollider.get();
  NUVEK_WheelCollider* right = rightWheelCollider.get();
  if (!left || !right) return;
  engine::WheelCollider* lc = left->WheelCollider();
  engine::WheelCollider* rc = right->WheelCollider();
  if (!lc || !rc || !lc->enabled() || !rc->enabled()) return;
  if (!HasContact(left) || !HasContact(right)) return;
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = car ? car->Rigid() : nullptr;
  if (!body) return;

  // With travel 0.3 left, 0.7 right and antirollForce 10000, force is -4000: the body is pushed up
  // by 4000 at the more compressed left wheel and down by 4000 at the right, against the lean.
  const float force = (Travel(left) - Travel(right)) * antirollForce;
  // An airborne wheel counts as fully extended in the difference but takes no force itself.
  if (left->isGrounded)
    body->AddForceAtPosition(left->transform()->up() * -force, left->transform()->position());
  if (right->isGrounded)
    body->AddForceAtPosition(right->transform()->up() * force, right->transform()->position());
}

bool NUVEK_Axle::InPark() {
  NUVEK_CarController* car = CarController();
  NUVEK_Gearbox* gearbox = car ? car->Gearbox() : nullptr;
  // With another transmission type the axle is not in park, whatever the selector holds.
  return gearbox && gearbox->transmissionType == TransmissionType::Automatic_DNRP &&
         gearbox->automaticGearSelector == SemiAutomaticDNRPGear::P;
}

void NUVEK_Axle::Output() {
  NUVEK_WheelCollider* wheels[2] = {leftWheelCollider.get(), rightWheelCollider.get()};
  producedMotorTorqueNM_Left = receivedMotorTorqueLeft_ * powerMultiplier;
  producedMotorTorqueNM_Right = receivedMotorTorqueRight_ * powerMultiplier;
  producedBrakeTorqueNM *= brakeMultiplier;
  producedHandbrakeTorqueNM *= handbrakeMultiplier;

  if (isPower) {
    if (wheels[0]) wheels[0]->AddMotorTorque(producedMotorTorqueNM_Left);
    if (wheels[1]) wheels[1]->AddMotorTorque(producedMotorTorqueNM_Right);
  }
  if (isSteer)
    for (NUVEK_WheelCollider* w : wheels)
      if (w) w->ApplySteering(steerMultiplier * steerAngle);
  if (isBrake) {
    // Replaces the scaled pedal torque, so neither the pedal nor brakeMultiplier matters in park;
    // with maxBrakeTorque 4000 each wheel is asked for 2000.
    if (InPark()) producedBrakeTorqueNM = maxBrakeTorque;
    for (NUVEK_WheelCollider* w : wheels)
      if (w) w->AddBrakeTorque(kShareOfEachWheel * producedBrakeTorqueNM);
  }
  // Below the threshold no handbrake torque goes out, not even in park; at 0.2 it sets in with a
  // fifth of maxBrakeTorque, times handbrakeMultiplier, before the split.
  if (isHandbrake && handbrakeInput >= kHandbrakeEngage) {
    if (InPark()) producedHandbrakeTorqueNM = maxBrakeTorque;
    for (NUVEK_WheelCollider* w : wheels)
      if (w) w->AddHandbrakeTorque(kShareOfEachWheel * producedHandbrakeTorqueNM);
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_Axle);
