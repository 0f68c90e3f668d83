#include "vehicle/wheels/NUVEK_Stability.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Mathf;
using engine::Vector3;

namespace {
// ESP: per unit of the other axle's slide, a share of the axle's brake torque at intensity 1.
constexpr float kEspBrakeShare = 0.1f;
// Steering helper, at strength 1: shares of the sideways speed taken away each step and pushed
// back against the slide, the yaw rate asked per degree of steering, the speed from which all of
// it is asked, and the share of the way to that yaw rate taken each step.
constexpr float kSlideDamping = 0.15f;
constexpr float kSlidePush = 0.015f;
constexpr float kYawRatePerSteerDegree = 0.1f;  // rad/s per degree
constexpr float kFullYawHelpSpeed = 40.0f;      // km/h
constexpr float kYawRateBlend = 0.075f;
// Angular drag helper: the drag reached at full help, and the speed × strength that gives it.
constexpr float kMaxAngularDrag = 10.0f;
constexpr float kFullAngularDragSpeed = 1000.0f;  // km/h at strength 1
// Drift assist (drift presets): the push along the heading and the push sideways at a full rear
// slide; the forward slip at which the forward push is whole is 1/sqrt(kDriftForwardSlipGain).
constexpr float kDriftForwardForce = 3500.0f;  // N
constexpr float kDriftSideForce = 1000.0f;     // N
constexpr float kDriftForwardSlipGain = 10.0f;
}  // namespace

void NUVEK_Stability::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("ABS", ABS);
  r.Field("ESP", ESP);
  r.Field("TCS", TCS);
  r.Field("engageABSThreshold", engageABSThreshold);
  r.Field("engageESPThreshold", engageESPThreshold);
  r.Field("engageTCSThreshold", engageTCSThreshold);
  r.Field("ABSIntensity", ABSIntensity);
  r.Field("ESPIntensity", ESPIntensity);
  r.Field("TCSIntensity", TCSIntensity);
  r.Field("steeringHelper", steeringHelper);
  r.Field("tractionHelper", tractionHelper);
  r.Field("angularDragHelper", angularDragHelper);
  r.Field("driftAngleLimiter", driftAngleLimiter);
  r.Field("maxDriftAngle", maxDriftAngle);
  r.Field("driftAngleCorrectionFactor", driftAngleCorrectionFactor);
  r.Field("steerHelperStrength", steerHelperStrength);
  r.Field("tractionHelperStrength", tractionHelperStrength);
  r.Field("angularDragHelperStrength", angularDragHelperStrength);
}

void NUVEK_Stability::Reload() {
  ABSEngaged = ESPEngaged = TCSEngaged = false;
  angle = angularVelo = 0.0f;
}

void NUVEK_Stability::OnStart() {
  // The axle references are taken once: axles added later are not seen.
  NUVEK_Component::OnStart();
  NUVEK_CarController* car = CarController();
  if (!car) return;
  AxleManager = car->AxleManager();
  frontAxle = car->FrontAxle();
  rearAxle = car->RearAxle();
  poweredAxles = car->PoweredAxles();
  steeringAxles = car->SteeredAxles();
  brakedAxles = car->BrakedAxles();
  builtBrakeTorque_.clear();
  for (const auto& axle : brakedAxles)
    if (axle) builtBrakeTorque_.emplace_back(axle.get(), axle->maxBrakeTorque);
}

engine::Rigidbody* NUVEK_Stability::Body() {
  NUVEK_CarController* car = CarController();
  return car ? car->Rigid() : nullptr;
}

void NUVEK_Stability::OnPhysicsStep() {
  if (ESP) ESPCheck();
  if (TCS) TCSCheck();
  if (ABS) ABSCheck();
  if (steeringHelper) SteerHelper();
  if (tractionHelper) TractionHelper();
  if (angularDragHelper) AngularDragHelper();
  if (driftAngleLimiter) DriftAngleLimiter();
  NUVEK_Settings* settings = NUVEKSettings();
  const BehaviorType* preset = settings ? settings->SelectedBehaviorType() : nullptr;
  if (preset && preset->driftMode) DriftAssist();
}

namespace {
// Sum of the smoothed sideways slips of an axle's present wheels.
float SidewaysSlipSum(const NUVEK_Axle* axle) {
  float sum = 0.0f;
  for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()})
    if (w) sum += w->wheelSlipAmountSideways;
  return sum;
}

// Extra brake on one axle against the other axle's slide: a negative slip sum brakes the left
// wheel, a positive one the right wheel.
void BrakeAgainstSlide(NUVEK_Axle* axle, float otherSlip, float intensity) {
  const float k = axle->maxBrakeTorque * intensity * kEspBrakeShare;
  if (NUVEK_WheelCollider* left = axle->leftWheelCollider.get())
    left->AddBrakeTorque(otherSlip <= 0.0f ? k * -otherSlip : 0.0f);
  if (NUVEK_WheelCollider* right = axle->rightWheelCollider.get())
    right->AddBrakeTorque(k * Mathf::Max(otherSlip, 0.0f));
}
}  // namespace

void NUVEK_Stability::ESPCheck() {
  ESPEngaged = false;
  NUVEK_Axle* front = frontAxle.get();
  NUVEK_Axle* rear = rearAxle.get();
  if (!AxleManager || !front || !rear) return;
  const float f = SidewaysSlipSum(front);
  const float r = SidewaysSlipSum(rear);
  const float t = engageESPThreshold;
  if (std::fabs(f) >= t || std::fabs(r) >= t) ESPEngaged = true;
  if (std::fabs(f) >= t && front->isBrake) BrakeAgainstSlide(front, r, ESPIntensity);
  if (std::fabs(r) >= t && rear->isBrake) BrakeAgainstSlide(rear, f, ESPIntensity);
}

void NUVEK_Stability::TCSCheck() {
  // Cuts the motor torque of a powered wheel that spins in the direction of the engaged gear.
  TCSEngaged = false;
  if (!AxleManager || poweredAxles.empty()) return;
  NUVEK_CarController* car = CarController();
  const int direction = car ? car->direction : 1;
  for (const auto& axle : poweredAxles) {
    if (!axle) continue;
    for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
      if (!w) continue;
      const bool spinning = direction == 1    ? w->wheelSlipAmountForward >= engageTCSThreshold
                            : direction == -1 ? w->wheelSlipAmountForward <= -engageTCSThreshold
                                              : false;
      if (!spinning) continue;
      w->CutTractionTCS(TCSIntensity);
      TCSEngaged = true;
    }
  }
}

void NUVEK_Stability::ABSCheck() {
  // Releases the brake of a braked wheel that slips too much for the brake input.
  //
  // The release follows the smoothed slip, which lags the wheel: it comes after the wheel has
  // locked and lasts after the wheel has rolled free again. That cycle was tuned with the brakes
  // the vehicle was built with; more torque (the brake upgrade) locks the wheel deeper in each
  // cycle, and at full pedal the stop grew longer with every level. So the ABS lets through at
  // most the built torque: a full-pedal stop is limited by the tyres' grip and stays as built,
  // while at part pedal the stronger brake still gives more torque for the same pedal.
  ABSEngaged = false;
  if (!AxleManager || brakedAxles.empty()) return;
  for (const auto& axle : brakedAxles) {
    if (!axle) continue;
    float built = axle->maxBrakeTorque;
    for (const auto& [a, t] : builtBrakeTorque_)
      if (a == axle.get()) built = t;
    const float asked = axle->maxBrakeTorque * axle->brakeInput;
    const float cap = asked > built && asked > 0.0f ? 1.0f - built / asked : 0.0f;
    for (NUVEK_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
      if (!w) continue;
      if (std::fabs(w->wheelSlipAmountForward) * axle->brakeInput < engageABSThreshold) {
        if (cap > 0.0f) w->CutBrakeABS(cap);
        continue;
      }
      w->CutBrakeABS(ABSIntensity);
      ABSEngaged = true;
    }
  }
}

void NUVEK_Stability::SteerHelper() {
  // Damps the sideways slide and eases the yaw rate towards what the steering asks for.
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = Body();
  if (!car || !body || !car->IsGrounded() || body->isKinematic) return;
  Vector3 v = transform()->InverseTransformDirection(body->velocity());
  v.x *= 1.0f - kSlideDamping * steerHelperStrength;
  body->SetVelocity(transform()->TransformDirection(v));
  body->AddForce(-transform()->right() * (v.x * steerHelperStrength * kSlidePush), engine::ForceMode::VelocityChange);

  NUVEK_Axle* front = frontAxle.get();
  if (steerHelperStrength <= 0.0f || !front) return;
  const float target =
      kYawRatePerSteerDegree * front->steerAngle * (v.z < 0.0f ? -1.0f : 1.0f) *
      Mathf::Clamp01(std::fabs(car->speed) / kFullYawHelpSpeed);
  Vector3 w = body->angularVelocity();
  w.y = Mathf::Lerp(w.y, target, Mathf::Clamp01(kYawRateBlend * steerHelperStrength));
  body->SetAngularVelocity(w);
}

void NUVEK_Stability::TractionHelper() {
  // While the car yaws against the steering, the front tyres lose some sideways grip.
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = Body();
  NUVEK_Axle* front = frontAxle.get();
  if (!car || !body || !front || !car->IsGrounded() || body->isKinematic) return;
  const Vector3 up = transform()->up();
  const Vector3 d = Vector3::ProjectOnPlane(body->velocity(), up).normalized();
  const float s = Vector3::Dot(Vector3::Cross(transform()->forward(), d), up);
  angle = -std::asin(Mathf::Clamp(s, -1.0f, 1.0f));
  angularVelo = body->angularVelocity().y;
  if (angle * front->steerAngle < 0.0f)
    front->tractionHelpedSidewaysStiffness = 1.0f - Mathf::Clamp01(tractionHelperStrength * std::fabs(angularVelo));
  else
    front->tractionHelpedSidewaysStiffness = 1.0f;
}

void NUVEK_Stability::AngularDragHelper() {
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = Body();
  if (!car || !body) return;
  body->SetAngularDrag(kMaxAngularDrag *
                       Mathf::Clamp01(std::fabs(car->speed) * angularDragHelperStrength / kFullAngularDragSpeed));
}

void NUVEK_Stability::DriftAngleLimiter() {
  engine::Rigidbody* body = Body();
  if (!body) return;
  const float a = Vector3::SignedAngle(transform()->forward(), body->velocity(), Vector3::up());
  if (std::fabs(a) <= maxDriftAngle) return;
  const float t = Mathf::Clamp01(engine::Time::deltaTime() * driftAngleCorrectionFactor);
  body->SetAngularVelocity(Vector3::Lerp(body->angularVelocity(), Vector3::zero(), t));
}

void NUVEK_Stability::DriftAssist() {
  // Drift presets: the steering yaws the body and the rear slide pushes it on and sideways.
  NUVEK_CarController* car = CarController();
  engine::Rigidbody* body = Body();
  if (!car || !body) return;
  float sideways = 0.0f, forward = 0.0f;
  if (NUVEK_Axle* rear = rearAxle.get()) {
    for (NUVEK_WheelCollider* w : {rear->leftWheelCollider.get(), rear->rightWheelCollider.get()})
      if (w) {
        sideways += w->wheelSlipAmountSideways;
        forward += w->wheelSlipAmountForward;
      }
    // The tyre's slip is the slide speed over the rolling speed, so a car sliding sideways at
    // walking pace reads a slip of 10 or more; the squared pushes below would then outgrow any
    // grip and throw the car off at hundreds of km/h. At most a whole slip counts.
    sideways = Mathf::Clamp(sideways * 0.5f, -1.0f, 1.0f);
    forward = Mathf::Clamp(forward * 0.5f, -1.0f, 1.0f);
  }
  NUVEK_AeroDynamics* aero = car->AeroDynamics();
  const engine::Transform* anchor = aero ? aero->COM() : transform();
  const float direction = static_cast<float>(car->direction);
  body->AddRelativeTorque(Vector3(0.0f, car->steerInput_P * direction, 0.0f), engine::ForceMode::Acceleration);
  const float push = kDriftForwardForce * sideways * sideways *
                     Mathf::Min(kDriftForwardSlipGain * forward * forward, 1.0f) * direction;
  body->AddForceAtPosition(transform()->forward() * push, anchor->position());
  body->AddForceAtPosition(transform()->right() * (kDriftSideForce * sideways * std::fabs(sideways) * direction),
                           anchor->position());
}

NUVEK_REGISTER_COMPONENT(NUVEK_Stability);
