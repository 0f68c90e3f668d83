/*
 * Each frame compares the car's speed with the limit stored for its current gear and writes the
 * result to the engine's cutFuel flag. Limits come from reflected data or, if that gives none, are
 * filled at creation from the gearbox. The flag keeps its last value between frames, so Reload has
 * to release a cut itself.
 */
#include "vehicle/drivetrain/NUVEK_Limiter.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"

namespace {
constexpr float kNoLimit = 999.0f;  // km/h
}

void NUVEK_Limiter::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("limitSpeedAtGear", limitSpeedAtGear);
}

void NUVEK_Limiter::Reload() {
  // A limiter switched off mid-cut hands the fuel back to the engine.
  if (limitingNow)
    if (NUVEK_CarController* v = _carController.get())
      if (NUVEK_Engine* engine = v->Engine()) engine->cutFuel = false;
  limitingNow = false;
}

void NUVEK_Limiter::OnCreate() {
  NUVEK_Component::OnCreate();
  if (enabled() && limitSpeedAtGear.empty()) SetupLimits();
}

void NUVEK_Limiter::SetupLimits() {
  NUVEK_CarController* v = CarController();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) {
    engine::Log::Error("Gearbox couldn't found in your vehicle. NUVEK_Limiter needs it to limit the speed per gear.");
    SetEnabled(false);
    return;
  }
  // Sized by the ratio list because currentGear indexes it: six ratios give entries 0 to 5.
  limitSpeedAtGear.assign(gearbox->gearRatios.size(), kNoLimit);
}

void NUVEK_Limiter::OnFrame() { UpdateLimiter(); }

void NUVEK_Limiter::UpdateLimiter() {
  NUVEK_CarController* v = CarController();
  NUVEK_Gearbox* gearbox = v ? v->Gearbox() : nullptr;
  if (!gearbox) return;

  const int gear = gearbox->currentGear;
  if (gear < 0 || gear >= static_cast<int>(limitSpeedAtGear.size())) {
    // A gear without a limit is not limited.
    if (!warnedMissingLimit_) {
      // Set once so that a missing entry does not log every frame.
      warnedMissingLimit_ = true;
      engine::Log::Warning("NUVEK_Limiter on " + name() + ": limitSpeedAtGear has no entry for gear " +
                           std::to_string(gear) + "; that gear is not limited.");
    }
    limitingNow = false;
  } else {
    // The absolute value limits reversing too; with a limit of 60, -61 cuts and exactly 60 does
    // not.
    limitingNow = std::fabs(v->speed) > limitSpeedAtGear[static_cast<size_t>(gear)];
  }
  // Written on false as well, which ends the cut.
  if (NUVEK_Engine* engine = v->Engine()) engine->cutFuel = limitingNow;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Limiter);
