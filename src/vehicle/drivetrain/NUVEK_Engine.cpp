#include "vehicle/drivetrain/NUVEK_Engine.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Limiter.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

using engine::Mathf;

namespace {
constexpr float kRevLimit = 0.975f;  // share of maxEngineRPM where the rev limiter cuts fuel
constexpr float kStartUpTime = 1.0f;  // s the starter turns before the engine runs
// The idle control gives fuel up to a third over the idle speed.
constexpr float kIdleBandDivisor = 3.0f;
constexpr float kClutchPullRate = 5.0f;  // 1/s, how fast an engaged clutch pulls the engine to the wheels' speed
// Wheels that turn the drive train this far (as a share of maxEngineRPM) above the engine's speed
// take away all of its torque.
constexpr float kFullOverrunShare = 0.5f;
}

void NUVEK_Engine::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("overrideEngineRPM", overrideEngineRPM);
  r.Field("engineRunning", engineRunning);
  r.Field("minEngineRPM", minEngineRPM, {0, 1e5});
  r.Field("maxEngineRPM", maxEngineRPM, {100, 1e5});
  r.Field("NMCurve", NMCurve, {0, 1e5}, {0, 100});
  r.Field("autoCreateNMCurve", autoCreateNMCurve);
  r.Field("maxTorqueAtRPM", maxTorqueAtRPM, {0, 1e5});
  r.Field("engineRevLimiter", engineRevLimiter);
  r.Field("turboCharged", turboCharged);
  r.Field("maxTurboChargePsi", maxTurboChargePsi, {0, 1000});
  r.Field("turboChargerCoEfficient", turboChargerCoEfficient);
  r.Field("engineFriction", engineFriction, {0, 100});
  r.Field("engineInertia", engineInertia, {0.001, 100});
  r.Field("maximumTorqueAsNM", maximumTorqueAsNM, {1, 1e6});
  r.Field("outputEvent", outputEvent);
}

void NUVEK_Engine::StartEngine() {
  if (engineRunning || engineStarting) return;
  startRoutine_ = StartRoutine(StartEngineRoutine());
}

engine::Routine NUVEK_Engine::StartEngineRoutine() {
  // The starter turns for a second before the engine runs.
  engineRunning = false;
  engineStarting = true;
  co_await engine::WaitForSeconds{kStartUpTime};
  engineRunning = true;
  engineStarting = false;
  startRoutine_ = 0;
}

void NUVEK_Engine::StopEngine() { engineRunning = false; }

void NUVEK_Engine::OverrideRPM(float targetRPM) { engineRPM = targetRPM; }

void NUVEK_Engine::Multiply(float factor) {
  multiplier = factor;
  armedMultiplier_ = factor;
  armedFrame_ = engine::Time::frameCount();
}

void NUVEK_Engine::Reload() {
  // A reset engine does not finish a start-up begun before it.
  if (startRoutine_) StopRoutine(startRoutine_);
  startRoutine_ = 0;
  engineStarting = false;
  cutFuel = false;
  turboBlowOut = false;
  fuelInput = idleInput = 0.0f;
  turboChargePsi = turboChargePsi_Old = 0.0f;
  producedTorqueAsNM = 0.0f;
  wantedEngineRPMRaw = engineRPM = engineRunning ? minEngineRPM : 0.0f;
  armedFrame_ = -2;
}

void NUVEK_Engine::OnFrame() {
  if (!CarController()) return;
  UpdateFuel();
}

void NUVEK_Engine::OnPhysicsStep() {
  if (!CarController()) return;
  UpdateEngineRPM(engine::Time::deltaTime());
  UpdateTurbo();
  // Further steps in the frame after the one that asked for a factor keep it.
  if (engine::Time::frameCount() == armedFrame_ + 1) multiplier = armedMultiplier_;
  UpdateTorque();
  ApplyTorqueFeedback();
  PushOutput();
}

void NUVEK_Engine::UpdateFuel() {
  if (overrideEngineRPM) return;
  NUVEK_CarController* v = CarController();
  // Idle control: full fuel at standstill, none above a third over the idle speed.
  const float threshold = minEngineRPM + minEngineRPM / kIdleBandDivisor;
  idleInput = (engineRPM > threshold || threshold <= 0.0f)
                  ? 0.0f
                  : Mathf::Clamp01(1.0f - Mathf::Clamp01(engineRPM / threshold));
  fuelInput = Mathf::Clamp01((v ? v->throttleInput_P : 0.0f) + idleInput);
  // The rev limit is checked from the speed itself as well, so another writer of cutFuel (the
  // speed limiter) cannot lift it; an active speed limiter cuts whichever component runs first.
  const bool revLimited = engineRevLimiter && engineRPM >= kRevLimit * maxEngineRPM;
  if (engineRPM >= maxEngineRPM || cutFuel || revLimited || SpeedLimited()) fuelInput = 0.0f;
  if (!engineRunning) fuelInput = idleInput = 0.0f;
}

bool NUVEK_Engine::SpeedLimited() {
  NUVEK_CarController* v = CarController();
  NUVEK_OtherAddons* holder = v ? v->OtherAddonsManager() : nullptr;
  NUVEK_Limiter* limiter = holder ? holder->Limiter() : nullptr;
  return limiter && limiter->isActiveAndEnabled() && limiter->limitingNow;
}

void NUVEK_Engine::UpdateEngineRPM(float dt) {
  if (overrideEngineRPM) return;
  NUVEK_CarController* v = CarController();
  const float clutch = v ? v->clutchInput_V : 1.0f;
  const float gear = v ? v->gearInput_V : 0.0f;
  const float wheelRPM = v ? v->tractionWheelRPM2EngineRPM : 0.0f;

  // Fuel revs the engine only as far as it is free of the wheels; an engaged clutch pulls it
  // towards the speed the wheels impose; friction always slows it.
  const float freeRevving = Mathf::Clamp01(clutch + (1.0f - gear));
  wantedEngineRPMRaw += dt * fuelInput * maxEngineRPM * freeRevving;
  wantedEngineRPMRaw += dt * (1.0f - clutch) * gear * (wheelRPM - wantedEngineRPMRaw) * kClutchPullRate;
  wantedEngineRPMRaw -= engineFriction * maxEngineRPM * dt;
  wantedEngineRPMRaw = Mathf::Clamp(wantedEngineRPMRaw, 0.0f, maxEngineRPM);

  engineRPM = Mathf::SmoothDamp(engineRPM, wantedEngineRPMRaw, engineVelocity, engineInertia, dt);
  if (engineRevLimiter) cutFuel = engineRPM >= kRevLimit * maxEngineRPM;
}

void NUVEK_Engine::UpdateTurbo() {
  if (!engineRunning || !turboCharged) {
    turboChargePsi = 0.0f;
    turboBlowOut = false;
    return;
  }
  // Boost builds from half the maximum speed up to full at the maximum, in proportion to fuel.
  const float revs = maxEngineRPM > 0.0f ? Mathf::Clamp01(engineRPM / maxEngineRPM) : 0.0f;
  const float spool = Mathf::Clamp01(2.0f * revs - 1.0f);
  turboChargePsi = maxTurboChargePsi * Mathf::Clamp01(fuelInput * spool);
  turboBlowOut = fuelInput == 0.0f && turboChargePsi < turboChargePsi_Old;
  turboChargePsi_Old = turboChargePsi;
}

void NUVEK_Engine::UpdateTorque() {
  producedTorqueAsNM = NMCurve.Evaluate(engineRPM) * maximumTorqueAsNM * fuelInput * multiplier;
  if (turboCharged && maxTurboChargePsi > 0.0f)
    producedTorqueAsNM *= 1.0f + (turboChargerCoEfficient - 1.0f) * Mathf::Clamp01(turboChargePsi / maxTurboChargePsi);
  multiplier = 1.0f;
}

void NUVEK_Engine::ApplyTorqueFeedback() {
  NUVEK_CarController* v = CarController();
  if (!v || maxEngineRPM <= 0.0f) return;
  const float overrun = (v->tractionWheelRPM2EngineRPM - engineRPM) / (kFullOverrunShare * maxEngineRPM);
  producedTorqueAsNM *= 1.0f - Mathf::Clamp01(overrun);
}

void NUVEK_Engine::PushOutput() {
  output.NM = producedTorqueAsNM;
  outputEvent.Invoke(&output);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Engine);
