#include "vehicle/drivetrain/NUVEK_Clutch.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"

using engine::Mathf;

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
      target = (v->throttleInput_V >= 0.1f || std::fabs(v->speed) > 10.0f) ? 0.0f : 1.0f;
    } else {
      target = 1.0f;
      if (v->engineRPM < 0.5f * engageRPM) clutchInput = 1.0f;
    }
  } else {
    target = v->clutchInput_P;
  }
  clutchInputRaw = Mathf::Clamp01(target);

  if (forceToNeutralWhileShifting && v->shiftingNow) clutchInputRaw = 1.0f;
  if (forceToNeutralWhileHandbraking && v->handbrakeInput_V >= 0.75f) clutchInputRaw = 1.0f;

  clutchInput = Mathf::SmoothDamp(clutchInput, clutchInputRaw, velocity, clutchInertia * 4.0f, dt);
  if (clutchInputRaw > 0.95f && clutchInput > 0.95f) clutchInput = 1.0f;
  if (clutchInput < 0.05f && clutchInputRaw < 0.05f) clutchInput = 0.0f;
}

void NUVEK_Clutch::PushOutput() {
  producedTorqueAsNM = receivedTorqueAsNM * (1.0f - clutchInput);
  output.NM = producedTorqueAsNM;
  outputEvent.Invoke(&output);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Clutch);
NUVEK_REGISTER_METHOD(NUVEK_Clutch, ReceiveOutput);
