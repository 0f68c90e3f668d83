/*
 * Computes and applies the performance upgrades. The base class holds the sequence: check that the
 * driven component exists, read its built value once, then write the value for the current level.
 * The areas supply only the reading and writing of their own number, and speed also its own
 * formula. SetLevel alone changes nothing on the vehicle; Initialize or UpdateStats must follow.
 */
#include "customization/NUVEK_VehicleUpgrade_Areas.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::Mathf;

float NUVEK_UpgradedValue(float built, float efficiency, int level) {
  const float t = Mathf::Clamp01(static_cast<float>(level) / 5.0f);
  return built + (built * efficiency - built) * t;
}

float NUVEK_UpgradedRatio(float built, float efficiency, int level) {
  const float inner = built + (built * 0.6f - built) * Mathf::Clamp01(efficiency - 1.0f);
  const float t = Mathf::Clamp01(static_cast<float>(level) / 5.0f);
  return built + (inner - built) * t;
}

// ---- the shared steps --------------------------------------------------------------------------

void NUVEK_VehicleUpgrade_Area::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  // The names come from virtual calls, so each area keeps its level and built value under its own
  // field names.
  r.Field(LevelName(), level_);
  r.Field(BuiltName(), built_);
  r.Field("efficiency", efficiency);
}

bool NUVEK_VehicleUpgrade_Area::CheckDriven() {
  NUVEK_CarController* v = CarController();
  if (v && HasDriven(v)) return true;
  // Said once: the area switches itself off, and later updates stay silent.
  if (enabled()) engine::Log::Error(MissingMessage());
  SetEnabled(false);
  return false;
}

// Reads only while the built value is unknown. Reading again after an upgrade would take the
// boosted number as the base and compound it: 200 would become 240, then 288.
void NUVEK_VehicleUpgrade_Area::EnsureBuilt(NUVEK_CarController* v) {
  if (built_ <= 0.0f) built_ = ReadDriven(v);
}

void NUVEK_VehicleUpgrade_Area::Initialize() {
  if (!CheckDriven()) return;
  NUVEK_CarController* v = CarController();
  EnsureBuilt(v);
  WriteDriven(v, ValueFor(level_));
}

// Tests HasDriven directly instead of CheckDriven, so a missing part neither logs an error nor
// switches the area off. The level is reset even then.
void NUVEK_VehicleUpgrade_Area::Restore() {
  level_ = 0;
  NUVEK_CarController* v = CarController();
  if (!v || !HasDriven(v)) return;
  EnsureBuilt(v);
  WriteBuilt(v, built_);
}

// ---- engine: maximum torque -------------------------------------------------------------------

bool NUVEK_VehicleUpgrade_Engine::HasDriven(NUVEK_CarController* v) { return v->Engine() != nullptr; }
const char* NUVEK_VehicleUpgrade_Engine::MissingMessage() const {
  return "Engine couldn't found in the vehicle. NUVEK_VehicleUpgrade_Engine needs it to upgrade the engine level";
}
float NUVEK_VehicleUpgrade_Engine::ReadDriven(NUVEK_CarController* v) { return v->Engine()->maximumTorqueAsNM; }
void NUVEK_VehicleUpgrade_Engine::WriteDriven(NUVEK_CarController* v, float value) {
  v->Engine()->maximumTorqueAsNM = value;
}
// Only checks that the engine is still there; the torque is not rewritten each frame.
void NUVEK_VehicleUpgrade_Engine::OnFrame() { CheckDriven(); }

// ---- brake: every axle's brake torque --------------------------------------------------------

bool NUVEK_VehicleUpgrade_Brake::HasDriven(NUVEK_CarController* v) {
  NUVEK_Axles* axles = v->AxleManager();
  return axles && !axles->Axles().empty();
}
const char* NUVEK_VehicleUpgrade_Brake::MissingMessage() const {
  return "Axles couldn't found in your vehicle. NUVEK_VehicleUpgrade_Brake needs it to upgrade the brake level.";
}
float NUVEK_VehicleUpgrade_Brake::ReadDriven(NUVEK_CarController* v) {
  NUVEK_Axle* front = v->FrontAxle();
  return front ? front->maxBrakeTorque : built_;
}
// All axles get the same torque, derived from the front axle's built value.
void NUVEK_VehicleUpgrade_Brake::WriteDriven(NUVEK_CarController* v, float value) {
  for (const auto& axle : v->AxleManager()->Axles())
    if (axle) axle->maxBrakeTorque = value;
}
void NUVEK_VehicleUpgrade_Brake::WriteBuilt(NUVEK_CarController* v, float value) {
  if (NUVEK_Axle* front = v->FrontAxle()) front->maxBrakeTorque = value;
  if (NUVEK_Axle* rear = v->RearAxle()) rear->maxBrakeTorque = value;
}

// ---- handling: the traction helper -----------------------------------------------------------

bool NUVEK_VehicleUpgrade_Handling::HasDriven(NUVEK_CarController* v) { return v->Stability() != nullptr; }
const char* NUVEK_VehicleUpgrade_Handling::MissingMessage() const {
  return "Stability component couldn't found in the vehicle. NUVEK_VehicleUpgrade_Handling needs it to upgrade handling.";
}
float NUVEK_VehicleUpgrade_Handling::ReadDriven(NUVEK_CarController* v) { return v->Stability()->tractionHelperStrength; }
void NUVEK_VehicleUpgrade_Handling::WriteDriven(NUVEK_CarController* v, float value) {
  v->Stability()->tractionHelperStrength = value;
}
void NUVEK_VehicleUpgrade_Handling::OnFrame() { CheckDriven(); }

// ---- speed: the final drive ------------------------------------------------------------------

bool NUVEK_VehicleUpgrade_Speed::HasDriven(NUVEK_CarController* v) { return v->Differential() != nullptr; }
const char* NUVEK_VehicleUpgrade_Speed::MissingMessage() const {
  return "Differential couldn't found in the vehicle. NUVEK_VehicleUpgrade_Speed needs it to upgrade the speed level";
}
float NUVEK_VehicleUpgrade_Speed::ReadDriven(NUVEK_CarController* v) { return v->Differential()->finalDriveRatio; }
void NUVEK_VehicleUpgrade_Speed::WriteDriven(NUVEK_CarController* v, float value) {
  // Every differential of the vehicle: an all-wheel-drive vehicle whose two differentials had
  // different ratios would have its axles fight each other.
  for (NUVEK_Differential* d : v->gameObject()->GetComponentsInChildren<NUVEK_Differential>(true))
    d->finalDriveRatio = value;
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Engine);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Brake);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Handling);
NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_Speed);
