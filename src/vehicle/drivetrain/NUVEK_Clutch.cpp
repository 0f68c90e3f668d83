#include "vehicle/drivetrain/NUVEK_Clutch.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Mathf;

namespace {
constexpr float kDrivenThrottle = 0.1f;       // 0..1, throttle from which the automatic clutch engages
constexpr float kRollingSpeed = 10.0f;        // km/h, speed from which the automatic clutch stays engaged
constexpr float kStallShare = 0.5f;           // share of engageRPM below which the clutch opens at once
constexpr float kHandbrakeNeutral = 0.75f;    // 0..1, handbrake that opens the clutch (when asked to)
constexpr float kSmoothingPerInertia = 4.0f;  // s of clutch smoothing per unit of clutchInertia
constexpr float kSnapOpen = 0.95f;            // clutch input above which it snaps to fully open
constexpr float kSnapClosed = 0.05f;          // clutch input below which it snaps to fully engaged
}  // namespace

void NUVEK_Clutch::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("overrideClutch", overrideClutch);
  r.Field("clutchInertia", clutchInertia, {0.001, 100});
  r.Field("automaticClutch", automaticClutch);
  r.Field("forceToNeutralWhileShifting", forceToNeutralWhileShifting);
  r.Field("forceToNeutralWhileHandbraking", forceToNeutralWhileHandbraking);
  r.Field("engageRPM", engageRPM, {0, 1e5});
  r.Field("outputEvent", outputEvent);
}

void NUVEK_Clutch::ReceiveOutput(NUVEK_Output* received) {
  if (received) receivedTorqueAsNM = received->NM;
}

void NUVEK_Clutch::OverrideInput(float targetInput) { clutchInput = clutchInputRaw = targetInput; }

void NUVEK_Clutch::Reload() {
  clutchInput = clutchInputRaw = 1.0f;
  producedTorqueAsNM = 0.0f;
}

void NUVEK_Clutch::OnFrame() {
  if (!CarController()) return;
  UpdateInput(engine::Time::deltaTime());
}

void NUVEK_Clutch::OnPhysicsStep() {
  if (!CarController()) return;
  PushOutput();
}

void NUVEK_Clutch::UpdateInput(float dt) {
  if (overrideClutch) return;
  NUVEK_CarController* v = CarController();
  if (!v) return;

  float target = 1.0f;
  if (automaticClutch) {
    // Engage once the engine is above the engage speed and the car is driven or rolling;
    // stalling speeds open it at once.
    if (v->engineRPM > engageRPM) {
      target = (v->throttleInput_V >= kDrivenThrottle || std::fabs(v->speed) > kRollingSpeed) ? 0.0f : 1.0f;
    } else {
      target = 1.0f;
      if (v->engineRPM < kStallShare * engageRPM) clutchInput = 1.0f;
    }
  } else {
    target = v->clutchInput_P;
  }
  clutchInputRaw = Mathf::Clamp01(target);

  if (forceToNeutralWhileShifting && v->shiftingNow) clutchInputRaw = 1.0f;
  if (forceToNeutralWhileHandbraking && v->handbrakeInput_V >= kHandbrakeNeutral) clutchInputRaw = 1.0f;

  clutchInput = Mathf::SmoothDamp(clutchInput, clutchInputRaw, velocity, clutchInertia * kSmoothingPerInertia, dt);
  if (clutchInputRaw > kSnapOpen && clutchInput > kSnapOpen) clutchInput = 1.0f;
  if (clutchInput < kSnapClosed && clutchInputRaw < kSnapClosed) clutchInput = 0.0f;
}

void NUVEK_Clutch::PushOutput() {
  producedTorqueAsNM = receivedTorqueAsNM * (1.0f - clutchInput);
  output.NM = producedTorqueAsNM;
  outputEvent.Invoke(&output);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Clutch);
NUVEK_REGISTER_METHOD(NUVEK_Clutch, ReceiveOutput);
