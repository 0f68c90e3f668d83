// TEMPORARY debugging trace (to be removed).
#include <cstdio>
#include <cstdlib>
#include "app/scenarios/ScenarioKit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/NUVEK_CarController.h"
#include "vehicle/NUVEK_Engine.h"
#include "vehicle/NUVEK_Clutch.h"
#include "vehicle/NUVEK_Gearbox.h"
#include "vehicle/NUVEK_Axle.h"
#include "vehicle/NUVEK_Stability.h"
#include "vehicle/NUVEK_AeroDynamics.h"
#include "vehicle/NUVEK_WheelCollider.h"
namespace {
// Prints the car's state as one line of text, so successive calls form a time series. A null
// engine or clutch reads as 0 in its column, and the gear is printed one above its index, so
// currentGear 0 shows as 1.
void Dump(ScenarioDriver& d) {
  auto* c = d.car();
  auto* e = c->Engine();
  auto* cl = c->Clutch();
  std::printf("pos %.2f %.2f %.2f ", c->transform()->position().x, c->transform()->position().y, c->transform()->position().z);
  std::printf("t %.2f v %.1f rpm %.0f wantRaw %.0f fuel %.2f gear %d shift %d clutch %.2f trac %.0f Te %.0f Tg %.0f Td %.0f thrV %.2f brkV %.2f steerV %.2f hb %.2f",
    d.time(), c->speed, c->engineRPM, e ? e->wantedEngineRPMRaw : 0.f, c->fuelInput_V, c->currentGear + 1, c->shiftingNow, cl ? cl->clutchInput : 0.f,
    c->tractionWheelRPM2EngineRPM, c->producedEngineTorque, c->producedGearboxTorque, c->producedDifferentialTorque, c->throttleInput_V, c->brakeInput_V, c->steerInput_V, c->handbrakeInput_V);
  for (auto& w : c->AllWheelColliders()) {
    auto* wc = w->WheelCollider();
    std::printf(" | rpm %.0f m %.0f b %.0f sx %.2f sy %.2f F %.0f", wc->rpm(), wc->motorTorque, wc->brakeTorque, w->wheelSlipAmountForward, w->wheelSlipAmountSideways, w->wheelHit.force);
  }
  if (auto* s = c->Stability()) std::printf(" ABS %d TCS %d ESP %d", s->ABSEngaged, s->TCSEngaged, s->ESPEngaged);
  std::printf("\n");
}
// TRACE_MODE picks the manoeuvre, "accel" when unset; an unknown mode drives nothing and still
// returns true.
bool Trace(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  const bool truck = d.vehicleName() == "truck";
  if (!d.Start("Flat Test", {0, truck ? 1.0f : 0.6f, -2800}, 0)) return false;
  const char* mode = std::getenv("TRACE_MODE");
  std::string m = mode ? mode : "accel";
  // Text that atof cannot parse gives 0, which makes every callback print.
  float every = std::getenv("TRACE_EVERY") ? std::atof(std::getenv("TRACE_EVERY")) : 0.5f;
  double next = 0;
  // The next print is timed from the actual sample, not from a fixed grid: with 0.5, a sample at
  // 0.52 sets the next to 1.02.
  auto each = [&] { if (d.time() >= next) { Dump(d); next = d.time() + every; } };
  if (m == "slope") {
    ScenarioDriver e(ctx);
    e.Start("Flat Test", {-80, 3.98f + (truck ? 1.0f : 0.6f), 0}, 0, -5.7106f, 0);
    if (std::getenv("ALL4")) e.car()->FrontAxle()->isHandbrake = true;
    e.Handbrake(true);
    // The sampler above reads d's clock and car, so this run on e keeps its own next print time.
    double nx = 0; e.RunFor(12, [&] { if (e.time() >= nx) { Dump(e); nx = e.time() + every; } });
    return true;
  }
  // Only the variable's presence counts, so NOSTAB=0 also switches stability off. The slope run
  // has already returned and ignores both switches.
  if (std::getenv("NOSTAB")) d.car()->Stability()->SetEnabled(false);
  if (std::getenv("NOAERO")) d.car()->AeroDynamics()->SetEnabled(false);
  if (m == "accel") { d.Throttle(1); d.RunFor(40, each); }
  // The predicate samples before testing the speed, so the run-up is traced too. Its result is
  // unused: braking follows even if 104 km/h was never reached.
  if (m == "brake") { d.Throttle(1); d.RunUntil(40, [&]{ each(); return d.SpeedKmh() > 104; }); d.Throttle(0); d.Brake(1); d.RunFor(6, each); }
  return true;
}
NUVEK_SCENARIO("zz_trace", Trace);
}
#include "vehicle/NUVEK_Nos.h"
#include "vehicle/NUVEK_OtherAddons.h"
namespace {
bool TraceNos(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  const bool truck = d.vehicleName() == "truck";
  if (!d.Start("Flat Test", {0, truck ? 1.0f : 0.6f, -2800}, 0)) return false;
  auto* nos = d.car()->OtherAddonsManager()->Nos();
  d.Nitrous(true); d.Throttle(1);
  // Prints on every callback with no interval, so short changes in the timers stay visible.
  d.RunFor(5, [&] { std::printf("t %.3f use %d timer %.4f regen %.3f thrV %.2f nosP %.2f shift %d\n", d.time(), nos->nosInUse, nos->timer, nos->regenerateTimer, d.car()->throttleInput_V, d.car()->nosInput_P, d.car()->shiftingNow); });
  return true;
}
NUVEK_SCENARIO("zz_nos", TraceNos);
}
