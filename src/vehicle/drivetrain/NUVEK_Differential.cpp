/*
 * Turns the most recently stored gearbox torque into one torque for each wheel, once per physics
 * step. ReceiveOutput only stores the input; OnPhysicsStep reads the speeds of the axle's wheels,
 * lets SplitTorque work out the shares and hands them to the axle. OverrideDifferential goes round
 * that path and needs overrideDifferential set, because otherwise the next step with a connected
 * axle replaces its outputs.
 */
#include "vehicle/drivetrain/NUVEK_Differential.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Mathf;

namespace {
constexpr float kPercent = 100.0f;    // limitedSlipRatio is in percent
constexpr float kEvenSplit = 0.5f;    // each wheel's share of the torque before the slip correction
constexpr float kLockedTransfer = 0.5f;  // locked: the whole torque goes to the slower wheel
}  // namespace

void NUVEK_Differential::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("overrideDifferential", overrideDifferential);
  r.Field("differentialType", differentialType);
  r.Field("limitedSlipRatio", limitedSlipRatio, {0, 100});
  r.Field("finalDriveRatio", finalDriveRatio, {0.01, 100});
  r.Field("connectedAxle", connectedAxle);
}

void NUVEK_Differential::ReceiveOutput(NUVEK_Output* output) {
  // A null record leaves the last torque in place, and the next physics step uses it again.
  if (overrideDifferential || !output) return;
  receivedTorqueAsNM = output->NM;
}

void NUVEK_Differential::OverrideDifferential(float targetOutputLeft, float targetOutputRight) {
  outputLeft = targetOutputLeft;
  outputRight = targetOutputRight;
  producedTorqueAsNM = outputLeft + outputRight;
  if (NUVEK_Axle* axle = connectedAxle.get()) {
    axle->isPower = true;
    axle->ReceiveOutput(outputLeft, outputRight);
  }
}

void NUVEK_Differential::Reload() {
  producedTorqueAsNM = 0.0f;
  leftWheelRPM = rightWheelRPM = 0.0f;
  wheelSlipRatio = leftWheelSlipRatio = rightWheelSlipRatio = 0.0f;
  outputLeft = outputRight = 0.0f;
}

namespace {
// |RPM| of a wheel that exists and is active and enabled, else 0.
float WheelRPM(NUVEK_WheelCollider* wheel) {
  // A missing or disabled wheel counts as standing still, so the split still runs with the other
  // wheel's speed.
  if (!wheel || !wheel->isActiveAndEnabled()) return 0.0f;
  engine::WheelCollider* wc = wheel->WheelCollider();
  return wc ? std::fabs(wc->rpm()) : 0.0f;
}
}  // namespace

// The two slip terms are equal and opposite, so the outputs add up to the produced torque for
// every type. Example for Limited at 80 percent with 300 and 100 RPM: 200 / 400 gives 0.5, damped
// to 0.1, so the left wheel gets 40 percent and the right 60.
void NUVEK_Differential::SplitTorque(float leftRPM, float rightRPM) {
  // The faster wheel gets less torque and the slower one more.
  leftWheelRPM = leftRPM;
  rightWheelRPM = rightRPM;
  const float d = leftWheelRPM - rightWheelRPM;
  const float s = leftWheelRPM + rightWheelRPM;
  // With both wheels at rest the sum is 0, and the check avoids dividing by it.
  wheelSlipRatio = s == 0.0f ? 0.0f : Mathf::Clamp01(std::fabs(d) / s);
  const float sigma = d >= 0.0f ? 1.0f : -1.0f;
  switch (differentialType) {
    case DifferentialType::Open:
      leftWheelSlipRatio = sigma * wheelSlipRatio;
      break;
    case DifferentialType::Limited:
      // At 100 percent the term vanishes and the split is even; at 0 it equals Open.
      wheelSlipRatio *= 1.0f - Mathf::Clamp01(limitedSlipRatio / kPercent);
      leftWheelSlipRatio = sigma * wheelSlipRatio;
      break;
    case DifferentialType::FullLocked:
      leftWheelSlipRatio = sigma * kLockedTransfer;
      break;
    case DifferentialType::Direct:
      leftWheelSlipRatio = 0.0f;
      break;
  }
  rightWheelSlipRatio = -leftWheelSlipRatio;

  producedTorqueAsNM = receivedTorqueAsNM * finalDriveRatio;
  const float p = producedTorqueAsNM;
  outputLeft = kEvenSplit * p - leftWheelSlipRatio * p;
  outputRight = kEvenSplit * p - rightWheelSlipRatio * p;
}

void NUVEK_Differential::OnPhysicsStep() {
  // Splits the torque by the wheels' speeds and hands both halves to the axle.
  if (overrideDifferential || !connectedAxle) return;
  SplitTorque(WheelRPM(connectedAxle->leftWheelCollider.get()), WheelRPM(connectedAxle->rightWheelCollider.get()));
  connectedAxle->isPower = true;
  connectedAxle->ReceiveOutput(outputLeft, outputRight);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Differential);
NUVEK_REGISTER_METHOD(NUVEK_Differential, ReceiveOutput);
