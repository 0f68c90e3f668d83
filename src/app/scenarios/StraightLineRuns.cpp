/*
 * Drives a vehicle along a straight and measures how it gathers and sheds speed. A run needs the
 * vehicle spawned first; each then sets the pedals and samples speed inside the RunUntil callback,
 * whose true result ends it early. Speeds are seen once a frame, so the 100 km/h crossing is
 * interpolated from the previous frame's values, which are overwritten only after the test.
 */
#include "app/scenarios/StraightLineRuns.h"

#include <cmath>

#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::Json;
using engine::Vector3;

namespace {
constexpr float kTopSpeedWindow = 6.0f;  // s: top speed is reached once a window gains under 0.5 km/h

// Spawn height above the ground for the chosen vehicle, m.
float SpawnHeight(const ScenarioDriver& d) { return d.vehicleName() == "truck" ? 1.0f : 0.6f; }
}  // namespace

bool StartOnRunway(ScenarioDriver& d) {
  Vector3 p = kRunwayStart;
  p.y = SpawnHeight(d);
  return d.Start("Flat Test", p, 0.0f);
}

AccelResult FullThrottle(ScenarioDriver& d, float maxSeconds, bool untilTopSpeed, const std::function<void()>& each) {
  AccelResult r;
  const double t0 = d.time();
  float lastSpeed = d.SpeedKmh();
  double windowStart = t0;
  float windowSpeed = lastSpeed;
  d.Throttle(1.0f);
  d.RunUntil(maxSeconds, [&] {
    if (each) each();
    const float v = d.SpeedKmh();
    if (r.time0to100 < 0.0 && v >= 100.0f) {
      const double dt = 1.0 / 60.0;
      // With 99 km/h last frame and 101 now, frac is 0.5 and the crossing lies half a frame back.
      // Without a rise it is 1, which avoids dividing by zero.
      const double frac = v > lastSpeed ? (100.0 - lastSpeed) / (v - lastSpeed) : 1.0;
      r.time0to100 = d.time() - t0 - dt + frac * dt;
    }
    lastSpeed = v;
    if (v > r.topSpeed) {
      r.topSpeed = v;
      r.topSpeedAt = d.time() - t0;
    }
    // Windows follow one another without overlap: 200.0 to 200.4 km/h over one ends a top-speed
    // run, 200.0 to 200.6 starts another.
    if (d.time() - windowStart >= kTopSpeedWindow) {
      const bool flat = v - windowSpeed < 0.5f;
      windowStart = d.time();
      windowSpeed = v;
      if (flat && untilTopSpeed) return true;
    }
    return !untilTopSpeed && r.time0to100 >= 0.0;
  });
  return r;
}

double BrakeFrom100(ScenarioDriver& d, Json& details) {
  d.Throttle(1.0f);
  // The 4 km/h margin puts the pedal change above 100, so the fall through 100 happens under
  // braking.
  if (!d.RunUntil(60.0f, [&] { return d.SpeedKmh() >= 104.0f; })) return -1.0;
  d.Throttle(0.0f);
  d.Brake(1.0f);
  Vector3 from{};
  bool counting = false;
  bool absSeen = false;
  float lastSpeed = d.SpeedKmh();
  Vector3 lastPos = d.Position();
  const double brakeStart = d.time();
  const bool stopped = d.RunUntil(20.0f, [&] {
    const float v = d.SpeedKmh();
    const Vector3 p = d.Position();
    if (!counting && v <= 100.0f) {
      // Between the two frames, where the speed was 100 km/h.
      const float frac = lastSpeed > v ? (lastSpeed - 100.0f) / (lastSpeed - v) : 1.0f;
      from = lastPos + (p - lastPos) * frac;
      counting = true;
    }
    if (NUVEK_Stability* s = d.car()->Stability()) absSeen = absSeen || s->ABSEngaged;
    lastSpeed = v;
    lastPos = p;
    return counting && std::fabs(v) < 0.5f;
  });
  if (!stopped) return -1.0;
  Vector3 travel = d.Position() - from;
  // Only ground distance counts, not the body's rise or dip.
  travel.y = 0.0f;
  details["time_s"] = ScenarioDriver::Round(d.time() - brakeStart, 2);
  details["abs_engaged"] = absSeen;
  d.Brake(0.0f);
  return travel.magnitude();
}
