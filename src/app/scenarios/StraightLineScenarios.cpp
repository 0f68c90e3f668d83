// Straight-line scenarios on the flat asphalt: acceleration and top speed with every gear change,
// braking from 100 km/h with and without ABS, nitrous, and the per-gear speed limiter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/scenarios/ScenarioKit.h"
#include "app/scenarios/StraightLineRuns.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/drivetrain/NUVEK_Limiter.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::Json;
using engine::Vector3;

namespace {

// Watches the gearbox and writes one entry per gear change: when it began, from and to which
// gear (1 = first, "R" for reverse), and the engine speed when it began.
class GearLog {
 public:
  explicit GearLog(ScenarioDriver& d) : d_(d) {}
  void Watch() {
    NUVEK_CarController* c = d_.car();
    if (!c) return;
    if (c->shiftingNow && !shifting_) {
      startTime_ = d_.time();
      startRPM_ = c->engineRPM;
      startSpeed_ = c->speed;
      from_ = GearName(c);
    }
    if (!c->shiftingNow && shifting_) {
      Json e = Json::object();
      e["time_s"] = ScenarioDriver::Round(startTime_);
      e["from"] = from_;
      e["to"] = GearName(c);
      e["engine_rpm"] = ScenarioDriver::Round(startRPM_, 0);
      e["speed_kmh"] = ScenarioDriver::Round(startSpeed_, 1);
      changes_.push_back(e);
    }
    shifting_ = c->shiftingNow;
  }
  Json changes() const { return changes_; }

 private:
  static Json GearName(const NUVEK_CarController* c) {
    if (c->reversingNow) return "R";
    return c->currentGear + 1;
  }
  ScenarioDriver& d_;
  bool shifting_ = false;
  double startTime_ = 0.0;
  float startRPM_ = 0.0f, startSpeed_ = 0.0f;
  Json from_;
  Json changes_ = Json::array();
};

// ---- accel ---------------------------------------------------------------------------------------

bool Accel(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!StartOnRunway(d)) return false;
  GearLog gears(d);
  const AccelResult r = FullThrottle(d, 150.0f, true, [&] { gears.Watch(); });
  ctx.report["time_0_100_s"] = ScenarioDriver::Round(r.time0to100);
  ctx.report["top_speed_kmh"] = ScenarioDriver::Round(r.topSpeed, 1);
  ctx.report["top_speed_reached_s"] = ScenarioDriver::Round(r.topSpeedAt, 1);
  ctx.report["distance_m"] = ScenarioDriver::Round((d.Position() - kRunwayStart).magnitude(), 1);
  ctx.report["gear_changes"] = gears.changes();
  return r.time0to100 > 0.0;
}
NUVEK_SCENARIO("accel", Accel);

// ---- brake ---------------------------------------------------------------------------------------

bool Brake(ScenarioContext& ctx) {
  Json withAbs = Json::object(), withoutAbs = Json::object();
  double abs = -1.0, noAbs = -1.0;
  {
    ScenarioDriver d(ctx);
    if (!StartOnRunway(d)) return false;
    abs = BrakeFrom100(d, withAbs);
  }
  {
    ScenarioDriver d(ctx);
    if (!StartOnRunway(d)) return false;
    d.ToggleABS();  // the driver's dashboard command
    NUVEK_Stability* s = d.car()->Stability();
    withoutAbs["abs_switch"] = s ? s->ABS : false;
    noAbs = BrakeFrom100(d, withoutAbs);
  }
  ctx.report["distance_100_0_m_abs"] = ScenarioDriver::Round(abs, 2);
  ctx.report["distance_100_0_m_no_abs"] = ScenarioDriver::Round(noAbs, 2);
  ctx.report["with_abs"] = withAbs;
  ctx.report["without_abs"] = withoutAbs;
  return abs > 0.0 && noAbs > 0.0;
}
NUVEK_SCENARIO("brake", Brake);

// ---- nitrous -------------------------------------------------------------------------------------

// Full throttle from standstill with the nitrous button pressed from `pressAtKmh` on, and let go
// once the boost has stopped with the bottle at its reserve. Fills `bottle` with what the bottle
// did: boost time, what was left, the level two seconds after the release and the refill time.
double NitrousRun(ScenarioContext& ctx, float pressAtKmh, Json& bottle) {
  ScenarioDriver d(ctx);
  if (!StartOnRunway(d)) return -1.0;
  NUVEK_OtherAddons* addons = d.car()->OtherAddonsManager();
  NUVEK_Nos* nos = addons ? addons->Nos() : nullptr;
  if (!nos) {
    d.Fail("the vehicle has no nitrous");
    return -1.0;
  }
  const float full = nos->timer;
  double inUse = 0.0, spentAt = -1.0, fullAgainAt = -1.0;
  float left = full, levelAfterPause = -1.0f;
  bool pressed = false;
  auto watch = [&] {
    if (!pressed && d.SpeedKmh() >= pressAtKmh) {
      pressed = true;
      d.Nitrous(true);
    }
    if (pressed && spentAt < 0.0) {
      if (nos->nosInUse) inUse += 1.0 / 60.0;
      if (!nos->nosInUse && nos->timer <= 0.1f) {
        spentAt = d.time();
        left = nos->timer;
        d.Nitrous(false);
      }
    }
    if (spentAt >= 0.0 && levelAfterPause < 0.0f && d.time() - spentAt >= 2.0) levelAfterPause = nos->timer;
    if (spentAt >= 0.0 && fullAgainAt < 0.0 && nos->timer >= nos->durationTime) fullAgainAt = d.time();
  };
  const double t = FullThrottle(d, 60.0f, false, watch).time0to100;
  // Coast while the bottle refills.
  d.Throttle(0.0f);
  d.RunUntil(10.0f, [&] {
    watch();
    return fullAgainAt >= 0.0;
  });
  bottle["press_at_kmh"] = pressAtKmh;
  bottle["bottle_s"] = ScenarioDriver::Round(full, 2);
  bottle["boost_s"] = ScenarioDriver::Round(inUse, 2);
  bottle["left_s"] = ScenarioDriver::Round(left, 2);
  bottle["left_2s_after_release_s"] = ScenarioDriver::Round(levelAfterPause, 2);
  bottle["full_again_after_release_s"] = spentAt >= 0.0 && fullAgainAt >= 0.0 ? ScenarioDriver::Round(fullAgainAt - spentAt, 2) : -1.0;
  return t;
}

// 0-100 km/h without nitrous, with the button pressed from the start, and pressed from 50 km/h
// (past the launch, where the wheels no longer spin).
bool Nitrous(ScenarioContext& ctx) {
  double plain = -1.0;
  {
    ScenarioDriver d(ctx);
    if (!StartOnRunway(d)) return false;
    plain = FullThrottle(d, 60.0f, false, {}).time0to100;
  }
  Json fromStart = Json::object(), from50 = Json::object();
  const double boosted = NitrousRun(ctx, 0.0f, fromStart);
  const double rolling = NitrousRun(ctx, 50.0f, from50);
  ctx.report["time_0_100_s"] = ScenarioDriver::Round(plain);
  ctx.report["time_0_100_s_nitrous"] = ScenarioDriver::Round(boosted);
  ctx.report["time_0_100_s_nitrous_from_50"] = ScenarioDriver::Round(rolling);
  ctx.report["bottle"] = fromStart;
  ctx.report["bottle_from_50"] = from50;
  return plain > 0.0 && boosted > 0.0 && rolling > 0.0;
}
NUVEK_SCENARIO("nitrous", Nitrous);

// ---- limiter -------------------------------------------------------------------------------------

constexpr float kLimitKmh = 80.0f;  // km/h, the limit put on every gear

bool Limiter(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  if (!StartOnRunway(d)) return false;
  NUVEK_OtherAddons* addons = d.car()->OtherAddonsManager();
  NUVEK_Limiter* limiter = addons ? addons->Limiter() : nullptr;
  if (!limiter) return d.Fail("the vehicle has no speed limiter");
  // One limit per gear, as the vehicle data carries it.
  std::fill(limiter->limitSpeedAtGear.begin(), limiter->limitSpeedAtGear.end(), kLimitKmh);
  GearLog gears(d);
  bool limited = false;
  const AccelResult r = FullThrottle(d, 60.0f, true, [&] {
    gears.Watch();
    limited = limited || limiter->limitingNow;
  });
  ctx.report["limit_speed_at_gear"] = limiter->limitSpeedAtGear;
  ctx.report["top_speed_kmh"] = ScenarioDriver::Round(r.topSpeed, 1);
  ctx.report["gear_at_top"] = d.car()->currentGear + 1;
  ctx.report["limiting_seen"] = limited;
  ctx.report["gear_changes"] = gears.changes();
  return limited && r.topSpeed < kLimitKmh + 5.0f;
}
NUVEK_SCENARIO("limiter", Limiter);

}  // namespace
